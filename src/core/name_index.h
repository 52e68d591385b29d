#pragma once
// An index of a table's records by name, for look-ups that would otherwise
// compare the name with every record. Records are keyed by their name with the
// blanks at both ends trimmed and the letter case folded, so one index serves
// both the exact and the loose name rule: any two names that either rule calls
// equal share a key, and the caller confirms each candidate with its own rule.
//
// The index is rebuilt on the first look-up after the table changed. A change
// of the table's size or storage is noticed by itself; code that renames,
// replaces or reorders records in place calls Invalidate(). A copy of an index
// starts empty, since it belongs to another table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kiv {

// The key of a name: the blanks at both ends trimmed, the rest case-folded.
std::u16string NameIndexKey(std::u16string_view name);

class NameIndex {
 public:
  NameIndex() = default;
  NameIndex(const NameIndex&) noexcept {}
  NameIndex& operator=(const NameIndex&) noexcept {
    Invalidate();
    return *this;
  }
  ~NameIndex() = default;

  // The table's names changed: the next look-up rebuilds the index.
  void Invalidate() noexcept { built_ = false; }

  // The position of the first record (in table order) whose name has the key;
  // -1 none. Next gives the following record with the same key.
  template <typename Record>
  std::int32_t First(const std::vector<Record>& table, const std::u16string& key) const {
    if (!built_ || table.size() != size_ || static_cast<const void*>(table.data()) != storage_) {
      std::vector<std::u16string_view> names;
      names.reserve(table.size());
      for (const Record& record : table) names.emplace_back(record.name);
      Build(names, table.data());
    }
    const auto found = first_.find(key);
    return found == first_.end() ? -1 : found->second;
  }
  std::int32_t Next(std::int32_t position) const { return next_[static_cast<std::size_t>(position)]; }

 private:
  void Build(const std::vector<std::u16string_view>& names, const void* storage) const;

  mutable bool built_ = false;
  mutable std::size_t size_ = 0;
  mutable const void* storage_ = nullptr;
  mutable std::unordered_map<std::u16string, std::int32_t> first_;
  mutable std::vector<std::int32_t> next_;
};

}  // namespace kiv
