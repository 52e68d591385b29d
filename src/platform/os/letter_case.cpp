#include "platform/os/letter_case.h"

#include <unicode/ucnv.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <array>
#include <memory>

namespace kiv::os {
namespace {

using UnitTable = std::array<char16_t, 0x10000>;

// Every BMP unit's fold, read from ICU once: the searches that ignore case fold
// each unit of long texts, and a table read is cheaper than ICU's trie.
std::unique_ptr<UnitTable> MakeUnitTable() {
  auto table = std::make_unique<UnitTable>();
  for (char32_t c = 0; c < 0x10000; ++c) {
    char32_t folded = c;
    if (!U16_IS_SURROGATE(c)) folded = static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
    (*table)[c] = static_cast<char16_t>(folded < 0x10000 && !U16_IS_SURROGATE(folded) ? folded : c);
  }
  return table;
}

const UnitTable& Units() {
  static const std::unique_ptr<UnitTable> table = MakeUnitTable();
  return *table;
}

// The Windows-1252 bytes' folds, through ICU's own converter for the code page.
std::array<std::uint8_t, 256> MakeAnsiTable() {
  std::array<std::uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = static_cast<std::uint8_t>(b);
  const UnitTable& folds = Units();
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<UConverter, void (*)(UConverter*)> owned(ucnv_open("windows-1252", &status), ucnv_close);
  UConverter* converter = owned.get();
  if (U_FAILURE(status) || converter == nullptr) return table;
  for (int b = 0; b < 256; ++b) {
    const char in = static_cast<char>(b);
    UChar unit[2]{};
    status = U_ZERO_ERROR;
    const int32_t units = ucnv_toUChars(converter, unit, 2, &in, 1, &status);
    if (U_FAILURE(status) || units != 1) continue;
    const UChar folded = folds[unit[0]];
    if (folded == unit[0]) continue;
    char out[4]{};
    status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    const int32_t bytes = ucnv_fromUChars(converter, out, sizeof out, &folded, 1, &status);
    if (U_SUCCESS(status) && bytes == 1) table[b] = static_cast<std::uint8_t>(out[0]);
  }
  return table;
}

const std::array<std::uint8_t, 256>& AnsiTable() {
  static const std::array<std::uint8_t, 256> table = MakeAnsiTable();
  return table;
}

// Both tables are built while the program starts, so that a first use under
// memory pressure (or with allocations failing on purpose) never meets an
// allocation; a use from another start-up initialiser builds them earlier.
[[maybe_unused]] const bool tablesBuilt = (Units(), AnsiTable(), true);

}  // namespace

char32_t FoldCaseCodePoint(char32_t c) {
  if (c > 0x10FFFF) return c;
  return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

char16_t FoldCaseUnit(char16_t c) { return Units()[c]; }

std::u16string FoldCase(std::u16string_view text) {
  std::u16string result(text);
  const UnitTable& units = Units();
  for (std::size_t i = 0; i < result.size(); ++i) {
    const char16_t c = result[i];
    if (U16_IS_LEAD(c) && i + 1 < result.size() && U16_IS_TRAIL(result[i + 1])) {
      const char32_t folded = FoldCaseCodePoint(static_cast<char32_t>(U16_GET_SUPPLEMENTARY(c, result[i + 1])));
      if (folded >= 0x10000) {
        result[i] = static_cast<char16_t>(U16_LEAD(folded));
        result[i + 1] = static_cast<char16_t>(U16_TRAIL(folded));
      }
      ++i;
      continue;
    }
    result[i] = units[c];
  }
  return result;
}

bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  const UnitTable& units = Units();
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char16_t x = a[i];
    const char16_t y = b[i];
    if (U16_IS_LEAD(x) && U16_IS_LEAD(y) && i + 1 < a.size() && U16_IS_TRAIL(a[i + 1]) && U16_IS_TRAIL(b[i + 1])) {
      if (FoldCaseCodePoint(static_cast<char32_t>(U16_GET_SUPPLEMENTARY(x, a[i + 1]))) !=
          FoldCaseCodePoint(static_cast<char32_t>(U16_GET_SUPPLEMENTARY(y, b[i + 1])))) {
        return false;
      }
      ++i;
      continue;
    }
    if (units[x] != units[y]) return false;
  }
  return true;
}

std::uint8_t AnsiFoldCase(char c) { return AnsiTable()[static_cast<std::uint8_t>(c)]; }

bool AnsiEqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto& table = AnsiTable();
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (table[static_cast<std::uint8_t>(a[i])] != table[static_cast<std::uint8_t>(b[i])]) return false;
  }
  return true;
}

}  // namespace kiv::os
