#pragma once
// The user's language and region, from the locale the environment names
// (LC_ALL, then LC_MESSAGES, then LANG), parsed by ICU: "de_DE.UTF-8" gives
// "de" and "DE"; "C", "POSIX" and no locale give "c" or an empty language,
// which no voice or translation matches.
#include <string>

namespace kiv::os {

struct UserLocale {
  std::string language;  // ISO 639 code, lower case
  std::string region;    // ISO 3166 code, upper case; empty when the locale names none
};
UserLocale GetUserLocale();

}  // namespace kiv::os
