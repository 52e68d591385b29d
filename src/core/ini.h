#pragma once
// INI access with the behaviour of the Windows private-profile functions.
// Paths, sections, keys and values are UTF-8; the file keeps the code page it
// can hold them in (platform/os/private_profile.h).
#include <cstdint>
#include <optional>
#include <string>

namespace kiv {

// The key's value, or the default when the file, section or key is missing;
// either is cut to the value buffer (IniValueBufferText).
std::string IniReadString(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& defaultText);
// The key's value cut as IniReadString cuts it; nullopt when the file,
// section or key is missing.
std::optional<std::string> IniFindString(const std::string& path, const std::string& section,
                                         const std::string& key);
// The text as the value buffer of a read holds it: at most 65,525 UTF-16
// units, a character of two units that the cut would split left out whole.
std::u16string IniValueBufferText(std::u16string text);
std::int32_t IniReadInt(const std::string& path, const std::string& section, const std::string& key,
                        std::int32_t defaultValue);
void IniWriteString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value);

}  // namespace kiv
