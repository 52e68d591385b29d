#pragma once
// Look-ups by name through a table's NameIndex, giving the answers of the
// scans they replace: the index hands the records whose trimmed, lower-cased
// name equals the searched one's, and each is confirmed with the scan's own
// rule, in table order. Debug builds also run the scan and stop on any
// difference, so a change of a table that its index fails to follow shows up
// in the tests.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/name_index.h"

namespace kiv {

// A searched text with its index key, made once for a search of many tables.
struct ScriptIndexedName {
  ScriptIndexedName(std::u16string_view searched, bool looseRule)
      : text(searched), key(NameIndexKey(searched)), loose(looseRule) {}
  std::u16string_view text;
  std::u16string key;
  bool loose;
};

// Debug builds: scan() must give the indexed answer.
template <typename Scan>
void ScriptConfirmIndexed([[maybe_unused]] std::int32_t indexed, [[maybe_unused]] Scan&& scan,
                          [[maybe_unused]] const char* table) {
#ifndef NDEBUG
  const std::int32_t scanned = scan();
  if (indexed != scanned) {
    std::fprintf(stderr, "name index of %s is stale: it gives %d where the scan gives %d\n", table, indexed,
                 scanned);
    std::abort();
  }
#endif
}

// The first record (lowest index) that take admits and that matches(name) confirms; -1 none.
template <typename Record, typename Matches, typename Take>
std::int32_t ScriptIndexedFirst(const std::vector<Record>& table, const NameIndex& index,
                                const std::u16string& key, Matches&& matches, Take&& take) {
  for (std::int32_t at = index.First(table, key); at >= 0; at = index.Next(at)) {
    const Record& record = table[static_cast<std::size_t>(at)];
    if (take(record) && matches(record.name)) return at;
  }
  return -1;
}

// The last record (highest index) that matches(name) confirms; -1 none.
template <typename Record, typename Matches>
std::int32_t ScriptIndexedLast(const std::vector<Record>& table, const NameIndex& index,
                               const std::u16string& key, Matches&& matches) {
  std::int32_t found = -1;
  for (std::int32_t at = index.First(table, key); at >= 0; at = index.Next(at)) {
    if (matches(table[static_cast<std::size_t>(at)].name)) found = at;
  }
  return found;
}

}  // namespace kiv
