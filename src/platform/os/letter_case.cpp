#include "platform/os/letter_case.h"

#include <unicode/ucnv.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <array>
#include <memory>

namespace kiv::os {
namespace {

// Every BMP unit's lower-case form, read from ICU once: the searches that
// ignore case lower each unit of long texts, and a table read is cheaper than
// ICU's trie. The
// table lives in static storage and is filled in place: its first use may come
// inside a load that runs short of memory, and asks for none.
struct UnitTable {
  UnitTable() {
    for (char32_t c = 0; c < 0x10000; ++c) {
      char32_t lowered = c;
      if (!U16_IS_SURROGATE(c)) lowered = static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
      units[c] = static_cast<char16_t>(lowered < 0x10000 && !U16_IS_SURROGATE(lowered) ? lowered : c);
    }
  }
  char16_t operator[](char16_t c) const { return units[c]; }
  std::array<char16_t, 0x10000> units;
};

const UnitTable& Units() {
  static const UnitTable table;
  return table;
}

// The Windows-1252 bytes' lower-case forms, through ICU's own converter for
// the code page.
std::array<std::uint8_t, 256> MakeAnsiTable() {
  std::array<std::uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = static_cast<std::uint8_t>(b);
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<UConverter, decltype(&ucnv_close)> open(ucnv_open("windows-1252", &status), ucnv_close);
  UConverter* const converter = open.get();
  if (U_FAILURE(status) || converter == nullptr) return table;
  for (int b = 0; b < 256; ++b) {
    const char in = static_cast<char>(b);
    UChar unit[2]{};
    status = U_ZERO_ERROR;
    const int32_t units = ucnv_toUChars(converter, unit, 2, &in, 1, &status);
    if (U_FAILURE(status) || units != 1) continue;
    const UChar lowered = LowerCaseUnit(unit[0]);
    if (lowered == unit[0]) continue;
    char out[4]{};
    status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    const int32_t bytes = ucnv_fromUChars(converter, out, sizeof out, &lowered, 1, &status);
    if (U_SUCCESS(status) && bytes == 1) table[b] = static_cast<std::uint8_t>(out[0]);
  }
  return table;
}

const std::array<std::uint8_t, 256>& AnsiTable() {
  static const std::array<std::uint8_t, 256> table = MakeAnsiTable();
  return table;
}

// Both tables are built while the program starts, so that a first look-up never
// runs short of memory (the converter allocates); a use from another start-up
// initialiser builds them earlier.
[[maybe_unused]] const bool tablesBuilt = (Units(), AnsiTable(), true);

// The unit at i of LowerCase(text) when it is a surrogate: a unit of a pair
// takes its half of the pair's lower-case form, a lone surrogate stays as it is.
char16_t LoweredSurrogateAt(std::u16string_view text, std::size_t i) {
  const char16_t c = text[i];
  if (U16_IS_LEAD(c) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1])) {
    const char32_t lowered = LowerCaseCodePoint(static_cast<char32_t>(U16_GET_SUPPLEMENTARY(c, text[i + 1])));
    return lowered >= 0x10000 ? static_cast<char16_t>(U16_LEAD(lowered)) : c;
  }
  if (U16_IS_TRAIL(c) && i > 0 && U16_IS_LEAD(text[i - 1])) {
    const char32_t lowered = LowerCaseCodePoint(static_cast<char32_t>(U16_GET_SUPPLEMENTARY(text[i - 1], c)));
    return lowered >= 0x10000 ? static_cast<char16_t>(U16_TRAIL(lowered)) : c;
  }
  return c;
}

// The unit at i of LowerCase(text), without lowering the rest.
inline char16_t LoweredAt(const UnitTable& units, std::u16string_view text, std::size_t i) {
  const char16_t c = text[i];
  return U16_IS_SURROGATE(c) ? LoweredSurrogateAt(text, i) : units[c];
}

// Whether LowerCase(text) holds part[j..] at at + j; the caller keeps
// at + part.size() within the text.
bool LoweredMatchAt(const UnitTable& units, std::u16string_view text, std::u16string_view part, std::size_t at,
                   std::size_t j) {
  for (; j < part.size(); ++j) {
    if (LoweredAt(units, text, at + j) != part[j]) return false;
  }
  return true;
}

}  // namespace

char32_t LowerCaseCodePoint(char32_t c) {
  if (c > 0x10FFFF) return c;
  return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

char16_t LowerCaseUnit(char16_t c) { return Units()[c]; }

std::u16string LowerCase(std::u16string_view text) {
  std::u16string result(text.size(), u'\0');
  const UnitTable& units = Units();
  for (std::size_t i = 0; i < text.size(); ++i) result[i] = LoweredAt(units, text, i);
  return result;
}

bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  const UnitTable& units = Units();
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LoweredAt(units, a, i) != LoweredAt(units, b, i)) return false;
  }
  return true;
}

// The scan is the hot loop of long searches: outside surrogate pairs a unit
// is lowered through the table alone, and no surrogate lowers to a unit that
// is not one, so a first unit that is no surrogate is looked for by table.
std::size_t FindLowered(std::u16string_view text, std::u16string_view loweredPart, std::size_t from) {
  const std::size_t n = text.size();
  const std::size_t m = loweredPart.size();
  if (from > n || m > n - from) return std::u16string_view::npos;
  if (m == 0) return from;
  const UnitTable& units = Units();
  const char16_t first = loweredPart[0];
  const std::size_t last = n - m;
  if (U16_IS_SURROGATE(first)) {
    for (std::size_t at = from; at <= last; ++at) {
      if (LoweredMatchAt(units, text, loweredPart, at, 0)) return at;
    }
    return std::u16string_view::npos;
  }
  const char16_t* const data = text.data();
  for (std::size_t at = from; at <= last; ++at) {
    if (units[data[at]] == first && LoweredMatchAt(units, text, loweredPart, at, 1)) return at;
  }
  return std::u16string_view::npos;
}

std::size_t RFindLowered(std::u16string_view text, std::u16string_view loweredPart, std::size_t from) {
  const std::size_t n = text.size();
  const std::size_t m = loweredPart.size();
  if (m > n) return std::u16string_view::npos;
  const UnitTable& units = Units();
  for (std::size_t at = from < n - m ? from : n - m;; --at) {
    if (LoweredMatchAt(units, text, loweredPart, at, 0)) return at;
    if (at == 0) return std::u16string_view::npos;
  }
}

std::uint8_t AnsiLowerCase(char c) { return AnsiTable()[static_cast<std::uint8_t>(c)]; }

bool AnsiEqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto& table = AnsiTable();
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (table[static_cast<std::uint8_t>(a[i])] != table[static_cast<std::uint8_t>(b[i])]) return false;
  }
  return true;
}

}  // namespace kiv::os
