#pragma once
// Small text helpers of the script engine: trimming blanks, the lower-cased form, and
// the safe substring that script texts are cut with.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kiv {

// Without blanks (U+0020) at both ends, at the start, or at the end.
std::u16string TrimBlanks(std::u16string_view text);
std::u16string TrimLeftBlanks(std::u16string_view text);
// Trimmed and lower-cased by the program's one letter-case rule
// (platform/os/letter_case.h): the form that keywords and loosely matched
// names are compared in.
std::u16string TrimLowered(std::u16string_view text);
// The part from start (0-based) to the end; empty when start is past the end.
std::u16string TextFrom(std::u16string_view text, std::size_t start);
// The text split at every CR LF; an empty text gives one empty line.
std::vector<std::u16string> SplitLines(std::u16string_view text);

}  // namespace kiv
