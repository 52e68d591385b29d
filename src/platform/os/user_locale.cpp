#include "platform/os/user_locale.h"

#include <unicode/locid.h>

#include <cstdlib>

namespace kiv::os {

UserLocale GetUserLocale() {
  // The variables in the order in which they override each other for messages.
  const char* name = "";
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      name = value;
      break;
    }
  }
  const icu::Locale locale = icu::Locale::createCanonical(name);
  if (locale.isBogus()) return {};
  return {locale.getLanguage(), locale.getCountry()};
}

}  // namespace kiv::os
