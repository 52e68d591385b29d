#pragma once
// INI files read and written the way the Windows private-profile functions do:
//  - section and key names compare without regard to letter case (the
//    program's one rule, platform/os/letter_case.h);
//  - the first of duplicate sections, and the first of duplicate keys in it, wins;
//  - blanks around names and values are dropped, then one pair of enclosing
//    quotes (double or single) is removed from a value;
//  - lines starting with ';' are comments; lines without '=' are not keys;
//  - LF and CR LF line ends are read; new lines are written with CR LF;
//  - a file is Windows-1252 text, or UTF-8 when it begins with the UTF-8
//    byte-order mark. Sections, keys and values are given and returned in
//    UTF-8; a write keeps a Windows-1252 file so while everything it stores
//    fits that code page, and otherwise rewrites the whole file as marked
//    UTF-8, so that every letter reads back as it was given.
// A write keeps every other line of the file (converted to UTF-8 when the
// file changes to it) and replaces the file through a temporary file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiv::os {

// The value of the key in the INI text, or nullopt when the section or key is missing.
std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section,
                                            std::string_view key);

// The INI text with the key set to the value: the first matching key's line is
// replaced, else the key is added at the end of the first matching section
// (before its trailing blank lines), else a new section is added at the end.
// nullopt when a Windows-1252 file that must become UTF-8 cannot be converted.
std::optional<std::string> SetProfileValue(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value);

// Whether a key written under the section is found again by the reader: no
// line break in either, no blank at either end of either (the reader trims
// them), no ']' in the section (it ends the header), no '=' in the key (it
// ends the key), no ';' (a comment) or '[' (a section header, should the
// value hold a ']') at the start of the key.
bool ProfileNamesReadBack(std::string_view section, std::string_view key);

// The integer at the start of a value: an optional '-' and decimal digits, up to
// the first other character; 0 when there is no digit. Wraps at 32 bits.
std::int32_t ParseProfileInt(std::string_view value);

// The value from the file, or nullopt when the file, section or key is missing.
std::optional<std::string> ReadProfileValue(const std::string& path, std::string_view section,
                                            std::string_view key);
// The value from the file; the default when the file, section or key is missing.
std::string ReadProfileString(const std::string& path, std::string_view section, std::string_view key,
                              std::string_view defaultText);
std::int32_t ReadProfileInt(const std::string& path, std::string_view section, std::string_view key,
                            std::int32_t defaultValue);

// Stores the value, creating the file, section or key when missing. False when
// the file exists but cannot be read, or cannot be replaced.
bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value);

// Several keys in one replacement of the file, set in the order given (the
// same text as one WriteProfileString after another), so that either all of
// them reach the file or none does.
struct ProfileEntry {
  std::string section;
  std::string key;
  std::string value;
};
bool WriteProfileStrings(const std::string& path, const std::vector<ProfileEntry>& entries);

}  // namespace kiv::os
