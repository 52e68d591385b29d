/*
 * Converts between Windows-1252 bytes, UTF-16 and UTF-8 with ICU, always passing through UTF-16.
 * Windows1252ToUtf8 decodes the bytes to UTF-16 and then encodes UTF-8 strictly. Utf8ToWindows1252
 * decodes UTF-8 strictly, encodes with a converter that stops at the first character the code page
 * lacks, and then checks the bytes by decoding them again. Each public call opens its own
 * converter, so calls keep no state between them.
 */
#include "platform/os/windows1252.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <memory>

namespace kiv::os {
namespace {

using Converter = std::unique_ptr<UConverter, decltype(&ucnv_close)>;

// A fresh converter per call: converters keep state and are not shared between threads.
Converter OpenWindows1252() {
  UErrorCode status = U_ZERO_ERROR;
  Converter converter(ucnv_open("windows-1252", &status), ucnv_close);
  if (U_FAILURE(status)) converter.reset();
  return converter;
}

std::optional<std::string> Utf16ToUtf8Strict(std::u16string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  // This first call has no buffer and only measures: ICU reports the needed length with
  // U_BUFFER_OVERFLOW_ERROR, the expected status here. The second call then fills a string of
  // exactly that length.
  u_strToUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
  std::string out(static_cast<std::size_t>(length), '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), length, &length, text.data(), static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) return std::nullopt;
  return out;
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8, bool lenient) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  // With -1 as the substitute, a broken UTF-8 sequence fails the whole conversion. The lenient
  // form puts U+FFFD in its place instead.
  const UChar32 substitute = lenient ? 0xFFFD : -1;
  u_strFromUTF8WithSub(nullptr, 0, &length, utf8.data(), static_cast<int32_t>(utf8.size()), substitute, nullptr,
                       &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
  std::u16string out(static_cast<std::size_t>(length), u'\0');
  status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), length, &length, utf8.data(), static_cast<int32_t>(utf8.size()), substitute,
                       nullptr, &status);
  if (U_FAILURE(status)) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::u16string> Windows1252ToUtf16(std::string_view bytes) {
  const Converter converter = OpenWindows1252();
  if (!converter) return std::nullopt;
  if (bytes.empty()) return std::u16string();
  // One byte is one UTF-16 unit in this code page.
  std::u16string out(bytes.size(), u'\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = ucnv_toUChars(converter.get(), out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                                       static_cast<int32_t>(bytes.size()), &status);
  // A buffer filled to its last unit has no room for a terminator. ICU reports that as a warning,
  // which still counts as success here.
  if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) return std::nullopt;
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::optional<std::string> Windows1252ToUtf8(std::string_view bytes) {
  const std::optional<std::u16string> text = Windows1252ToUtf16(bytes);
  if (!text) return std::nullopt;
  return Utf16ToUtf8Strict(*text);
}

std::optional<std::string> Utf8ToWindows1252(std::string_view utf8) {
  const std::optional<std::u16string> text = Utf8ToUtf16(utf8, false);
  const Converter converter = OpenWindows1252();
  if (!text || !converter) return std::nullopt;
  if (text->empty()) return std::string();
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  // One byte per UTF-16 unit is enough, because each byte of this code page decodes to a single
  // unit.
  std::string out(text->size(), '\0');
  const int32_t length = ucnv_fromUChars(converter.get(), out.data(), static_cast<int32_t>(out.size()), text->data(),
                                         static_cast<int32_t>(text->size()), &status);
  if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) return std::nullopt;
  out.resize(static_cast<std::size_t>(length));
  // Only a character that comes back unchanged counts as held by the code page.
  if (Windows1252ToUtf16(out) != text) return std::nullopt;
  return out;
}

// Empty text comes back when ICU fails outright; broken sequences alone never cause that, since
// they become U+FFFD.
std::u16string Utf8ToUtf16Lenient(std::string_view utf8) { return Utf8ToUtf16(utf8, true).value_or(std::u16string()); }

}  // namespace kiv::os
