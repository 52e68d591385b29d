#pragma once
// An index of a table's records by name, for look-ups that would otherwise
// compare the name with every record. Records are keyed by their name with the
// blanks at both ends trimmed and the letters lower-cased, so one index serves
// both the exact and the loose name rule: any two names that either rule calls
// equal share a key, and the caller confirms each candidate with its own rule.
//
// The index follows its table by itself. Records appended at the end are keyed
// on the next look-up; Rename moves one record's key. Any other write of a name
// of the table's kind of record (see IndexedName), a table whose records moved
// in its storage or that moved to other storage, and Invalidate() make the next
// look-up rebuild the index. A copy of an index starts empty, since it belongs
// to another table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/indexed_name.h"

namespace kiv {

// The key of a name: the blanks at both ends trimmed, the rest lower-cased.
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

  // The next look-up rebuilds the index (loaders that refill tables wholesale).
  void Invalidate() noexcept { built_ = false; }

  // The position of the first record (in table order) whose name has the key;
  // -1 none. Next gives the following record with the same key.
  template <typename Record>
  std::int32_t First(const std::vector<Record>& table, const std::u16string& key) const {
    Follow(table);
    const auto found = chains_.find(key);
    return found == chains_.end() ? -1 : found->second.first;
  }
  std::int32_t Next(std::int32_t position) const { return next_[static_cast<std::size_t>(position)]; }

  // Names the record at position of the table this index keys, moving its key.
  template <typename Record>
  void Rename(std::vector<Record>& table, std::size_t position, std::u16string name) {
    IndexedName<Record>& stored = table[position].name;
    // A record the index has not keyed yet is keyed with its new name later.
    const bool keyed = InStep(table) && position < size_;
    if (keyed) Unlink(static_cast<std::int32_t>(position), NameIndexKey(stored));
    stored.Replace(std::move(name));
    if (keyed) Link(static_cast<std::int32_t>(position), NameIndexKey(stored));
  }

 private:
  // The records of one key: the first and last position in table order.
  struct Chain {
    std::int32_t first;
    std::int32_t last;
  };

  // The keys of positions [0, size_) are true of the table.
  template <typename Record>
  bool InStep(const std::vector<Record>& table) const {
    return built_ && writes_ == IndexedName<Record>::Writes() &&
           storage_ == static_cast<const void*>(table.data()) && table.size() >= size_;
  }

  template <typename Record>
  void Follow(const std::vector<Record>& table) const {
    if (!InStep(table)) Clear(table.size());
    for (std::size_t i = size_; i < table.size(); ++i) Append(static_cast<std::int32_t>(i), NameIndexKey(table[i].name));
    size_ = table.size();
    storage_ = table.data();
    writes_ = IndexedName<Record>::Writes();
    built_ = true;
  }

  void Clear(std::size_t expected) const;
  void Append(std::int32_t position, std::u16string key) const;
  void Link(std::int32_t position, std::u16string key);
  void Unlink(std::int32_t position, const std::u16string& key);

  mutable bool built_ = false;
  mutable std::size_t size_ = 0;
  mutable const void* storage_ = nullptr;
  mutable std::uint64_t writes_ = 0;
  mutable std::unordered_map<std::u16string, Chain> chains_;
  // The chains through the positions in table order; -1 ends them.
  mutable std::vector<std::int32_t> next_;
  mutable std::vector<std::int32_t> previous_;
};

}  // namespace kiv
