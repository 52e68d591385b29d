#include "core/ini.h"

#include <cstddef>
#include <utility>

#include "core/text_encoding.h"
#include "platform/os/private_profile.h"

namespace kiv {
namespace {

// Values are read into a buffer of 65,526 characters (UTF-16 units) with room
// for the final NUL.
constexpr std::size_t kMaxValueLength = 65525;

std::string CutToValueBuffer(std::string value) {
  if (value.size() <= kMaxValueLength) return value;  // no more characters than bytes
  return Utf16ToUtf8(IniValueBufferText(Utf8ToUtf16(value)));
}

}  // namespace

std::u16string IniValueBufferText(std::u16string text) {
  if (text.size() > kMaxValueLength) {
    // A character of two units that the cut would split is left out whole.
    const bool splitsPair = text[kMaxValueLength - 1] >= 0xD800 && text[kMaxValueLength - 1] < 0xDC00;
    text.resize(splitsPair ? kMaxValueLength - 1 : kMaxValueLength);
  }
  return text;
}

std::optional<std::string> IniFindString(const std::string& path, const std::string& section,
                                         const std::string& key) {
  std::optional<std::string> value = os::ReadProfileValue(path, section, key);
  if (value) *value = CutToValueBuffer(std::move(*value));
  return value;
}

std::string IniReadString(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& defaultText) {
  std::optional<std::string> value = IniFindString(path, section, key);
  return value ? std::move(*value) : CutToValueBuffer(defaultText);
}

std::int32_t IniReadInt(const std::string& path, const std::string& section, const std::string& key,
                        std::int32_t defaultValue) {
  return os::ReadProfileInt(path, section, key, defaultValue);
}

void IniWriteString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value) {
  // Like the Windows write, a failure is not reported to the caller.
  os::WriteProfileString(path, section, key, value);
}

}  // namespace kiv
