#pragma once
// Windows-1252 and UTF-8 texts, converted by ICU's own converters.
#include <optional>
#include <string>
#include <string_view>

namespace kiv::os {

// The UTF-8 form of Windows-1252 bytes; every byte has a character (the five
// bytes without one stand for the C1 controls of the same value). nullopt
// only when ICU cannot convert at all (its converter failed to open).
std::optional<std::string> Windows1252ToUtf8(std::string_view bytes);

// The Windows-1252 bytes of a UTF-8 text; nullopt when the text is not valid
// UTF-8 or holds a character that Windows-1252 lacks, so that nothing is
// written as a stand-in.
std::optional<std::string> Utf8ToWindows1252(std::string_view utf8);

// The UTF-16 form of a UTF-8 text; a broken sequence reads as U+FFFD.
std::u16string Utf8ToUtf16Lenient(std::string_view utf8);

// The UTF-16 form of Windows-1252 bytes; nullopt as above.
std::optional<std::u16string> Windows1252ToUtf16(std::string_view bytes);

}  // namespace kiv::os
