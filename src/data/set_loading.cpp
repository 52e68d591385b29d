/*
 * Reads the package's numbered entries of one extension in order, "0.ext" through "last.ext",
 * passing each entry's bytes and number to the reader callback.
 */
#include "data/set_loading.h"

#include "core/error.h"
#include "core/package.h"
#include "core/text_encoding.h"

namespace kiv {

std::int32_t CountNumberedEntries(const std::string& extension) {
  return CountPackageEntries("*." + extension) + 1;
}

void ReadNumberedEntries(const std::string& extension, std::int32_t last,
                         const std::function<void(const ByteList&, std::int32_t)>& read) {
  for (std::int32_t k = 0; k <= last; ++k) {
    const std::string name = std::to_string(k) + "." + extension;
    try {
      read(PackageGetEntryBytes(name, -1), k);
    } catch (const KivError& e) {
      // Keeps the error number but prefixes the quoted entry name; the first failure stops the
      // loop.
      throw KivError(e.Number(), u"\"" + AnsiToUtf16(name) + u"\": " + e.Text());
    }
  }
}

}  // namespace kiv
