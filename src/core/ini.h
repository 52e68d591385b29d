#pragma once
// INI access with the behaviour of the Windows private-profile functions.
// Paths, sections, keys and values are UTF-8; the file keeps the code page it
// can hold them in (platform/os/private_profile.h).
#include <cstdint>
#include <string>

namespace kiv {

std::string IniReadString(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& defaultText);
std::int32_t IniReadInt(const std::string& path, const std::string& section, const std::string& key,
                        std::int32_t defaultValue);
void IniWriteString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value);

}  // namespace kiv
