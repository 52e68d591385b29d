#pragma once
// The program's one letter-case rule: the Unicode simple lower-case mapping,
// from ICU. Every comparison, search and look-up that ignores letter case
// lower-cases both sides with these functions, so "ЖУК" matches "жук" wherever
// a name or a text is compared.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kiv::os {

// The simple lower-case form of a code point (one code point to one code point).
char32_t LowerCaseCodePoint(char32_t c);

// The lower-case form of one UTF-16 unit. A surrogate is returned as it is,
// and so is a unit whose lower-case form lies outside the Basic Multilingual
// Plane, so that a lowered text keeps the length and positions of the original.
char16_t LowerCaseUnit(char16_t c);

// The text lowered code point by code point; a surrogate pair is lowered as one
// code point when its lower-case form is again a pair. The result has the same
// length.
std::u16string LowerCase(std::u16string_view text);

// Equal texts apart from letter case: LowerCase(a) == LowerCase(b).
bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b);

// LowerCase(text).find(loweredPart, from) and LowerCase(text).rfind(loweredPart,
// from), without lowering a copy of the text: the part must be lowered already.
// The case-blind searches of long script texts run through these.
std::size_t FindLowered(std::u16string_view text, std::u16string_view loweredPart, std::size_t from = 0);
std::size_t RFindLowered(std::u16string_view text, std::u16string_view loweredPart,
                        std::size_t from = std::u16string_view::npos);

// The same rule for Windows-1252 bytes (INI keys and sections, package entry
// names): the byte's character is lowered and written back in Windows-1252; a
// byte whose lower-case form has no Windows-1252 form is returned as it is.
std::uint8_t AnsiLowerCase(char c);
bool AnsiEqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace kiv::os
