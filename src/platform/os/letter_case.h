#pragma once
// The program's one letter-case rule: Unicode simple case folding, from ICU.
// Every comparison, search and look-up that ignores letter case folds both
// sides with these functions, so "ЖУК" matches "жук" wherever a name or a text
// is compared.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kiv::os {

// The simple case fold of a code point (one code point to one code point).
char32_t FoldCaseCodePoint(char32_t c);

// The fold of one UTF-16 unit. A surrogate is returned as it is, and so is a
// unit whose fold lies outside the Basic Multilingual Plane, so that a folded
// text keeps the length and positions of the original.
char16_t FoldCaseUnit(char16_t c);

// The text folded code point by code point; a surrogate pair is folded as one
// code point when its fold is again a pair. The result has the same length.
std::u16string FoldCase(std::u16string_view text);

// Equal texts apart from letter case: FoldCase(a) == FoldCase(b).
bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b);

// FoldCase(text).find(foldedPart, from) and FoldCase(text).rfind(foldedPart,
// from), without folding a copy of the text: the part must be folded already.
// The case-blind searches of long script texts run through these.
std::size_t FindFolded(std::u16string_view text, std::u16string_view foldedPart, std::size_t from = 0);
std::size_t RFindFolded(std::u16string_view text, std::u16string_view foldedPart,
                        std::size_t from = std::u16string_view::npos);

// The same rule for Windows-1252 bytes (INI keys and sections, package entry
// names): the byte's character is folded and written back in Windows-1252; a
// byte whose fold has no Windows-1252 form is returned as it is.
std::uint8_t AnsiFoldCase(char c);
bool AnsiEqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace kiv::os
