#pragma once
// An index of a table's records by name, for look-ups that would otherwise
// compare the name with every record. Records are keyed by their name with the
// blanks at both ends trimmed and the letters lower-cased, so one index serves
// both the exact and the loose name rule: any two names that either rule calls
// equal share a key, and the caller confirms each candidate with its own rule.
//
// The index follows its table by itself, at its next look-up. Records
// appended at the end are keyed then; Rename moves one record's key. The other
// writes of the table's names reach this index alone (see IndexedName): a
// record erased from the table kills its key's slot, and the records after it
// keep their keys, their positions counted past the dead slots (LiveSlots);
// the records whose names were written otherwise are re-keyed one by one; a
// table cut at the end drops its last keys. Many writes at once, a table that
// moved to other storage and Invalidate() make the next look-up rebuild the
// index. A copy of an index starts empty, since it belongs to another table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/indexed_name.h"
#include "core/live_slots.h"
#include "core/name_write_watch.h"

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
  ~NameIndex() { Unwatch(); }

  // The next look-up rebuilds the index (loaders that refill tables wholesale).
  void Invalidate() noexcept {
    built_ = false;
    Unwatch();
  }

  // The position of the first record (in table order) whose name has the key;
  // -1 none. Next gives the following record with the same key.
  template <typename Record>
  std::int32_t First(const std::vector<Record>& table, const std::u16string& key) const {
    Follow(table);
    const auto found = chains_.find(key);
    // A key whose records were all erased may stay with an empty chain.
    return found == chains_.end() || found->second.first < 0 ? -1 : slots_.Before(found->second.first);
  }
  std::int32_t Next(std::int32_t position) const {
    const std::int32_t next = links_[static_cast<std::size_t>(slots_.At(position))].next;
    return next < 0 ? -1 : slots_.Before(next);
  }

  // Names the record at position of the table this index keys, moving its key.
  template <typename Record>
  void Rename(std::vector<Record>& table, std::size_t position, std::u16string name) {
    IndexedName<Record>& stored = table[position].name;
    // The write is noted as every write of a name is: when this index is
    // behind its table, to the index that watches the storage the table holds
    // now, if any (tables that swapped storage); a record this index has not
    // keyed yet is keyed with its new name later, and so is every record of
    // an index that rebuilds.
    if (!CatchUp(table) || static_cast<std::int32_t>(position) >= size_) {
      stored = std::move(name);
      return;
    }
    const std::int32_t slot = slots_.At(static_cast<std::int32_t>(position));
    Unlink(slot);
    stored = std::move(name);
    // Caught up, this index watches the record's name and had no write
    // pending: the one note is this write's, whose key moves here.
    writes_.Clear();
    Link(slot, NameIndexKey(stored));
    ++reKeyed_;
  }

  // What the index did to follow its table, for tests: how many times it keyed
  // the whole table (the first look-up and every rebuild), and how many
  // records it re-keyed one by one after their names were written. A look-up
  // of a table that did not change touches neither.
  std::uint64_t Builds() const noexcept { return builds_; }
  std::uint64_t ReKeyed() const noexcept { return reKeyed_; }

 private:
  // The records of one key: the first and last slot in table order.
  struct Chain {
    std::int32_t first;
    std::int32_t last;
  };
  using Chains = std::unordered_map<std::u16string, Chain>;
  // A slot's place in its chain: the chains run through the slots in table
  // order (-1 ends them); the chain entry is nullptr for a slot in none (a
  // dead slot or one waiting to be re-keyed).
  struct SlotLinks {
    std::int32_t next;
    std::int32_t previous;
    Chains::value_type* chain;
  };

  // Brings the keys of the records the index holds in step with the table,
  // short of keying appended records: false when it must rebuild instead.
  template <typename Record>
  bool CatchUp(const std::vector<Record>& table) const {
    if (!built_ || storage_ != static_cast<const void*>(table.data()) || writes_.Lost()) return false;
    if (!writes_.Empty() && !Apply()) return false;
    const auto size = static_cast<std::int32_t>(table.size());
    if (size < size_) Cut(size);
    if (!dirty_.empty()) {
      // Slots cut since they were unlinked are gone or dead.
      for (const std::int32_t slot : dirty_) {
        if (slot < slots_.Count() && slots_.Live(slot)) {
          Link(slot, NameIndexKey(table[static_cast<std::size_t>(slots_.Before(slot))].name));
          ++reKeyed_;
        }
      }
      dirty_.clear();
    }
    return true;
  }

  template <typename Record>
  void Follow(const std::vector<Record>& table) const {
    const auto size = static_cast<std::int32_t>(table.size());
    const bool rebuild = !CatchUp(table) || TooManyDead();
    if (rebuild) {
      Clear(table.size());
      storage_ = table.data();
      built_ = true;
      ++builds_;
    } else if (size == size_) {
      return;
    }
    for (std::int32_t i = size_; i < size; ++i) Append(NameIndexKey(table[static_cast<std::size_t>(i)].name));
    // Writes of the keyed names reach this index from now on. A watched range
    // left longer than the table by a cut or an erase stays: it is still this
    // table's storage, and writes past the keyed records are not followed.
    if (!rebuild && size <= watchedSize_) return;
    watch_ = &IndexedName<Record>::Watch();
    if (size == 0) {
      watch_->Unwatch(&writes_);
    } else {
      const auto begin = reinterpret_cast<std::uintptr_t>(&table.front().name);
      watch_->Watch(&writes_, begin, begin + static_cast<std::uintptr_t>(size) * sizeof(Record));
    }
    watchedSize_ = size;
  }

  void Unwatch() noexcept {
    if (watch_ != nullptr) watch_->Unwatch(&writes_);
    watch_ = nullptr;
    watchedSize_ = 0;
    writes_.Clear();
  }

  bool TooManyDead() const noexcept;
  void Clear(std::size_t expected) const;
  void Append(std::u16string key) const;
  // Follows the pending writes; false when they are too many to follow.
  bool Apply() const;
  // The records at positions [from, to) left the table; the ones after move down.
  void Remove(std::int32_t from, std::int32_t to) const;
  // The records at positions [from, to) are re-keyed at the end of the catch-up.
  bool Dirty(std::int32_t from, std::int32_t to) const;
  void Cut(std::int32_t size) const;
  void Link(std::int32_t slot, std::u16string key) const;
  // Takes the slot out of its chain; an emptied chain goes unless kept.
  void Unlink(std::int32_t slot, bool keepEmptied = false) const;

  mutable bool built_ = false;
  // The records keyed: positions [0, size_) of the table.
  mutable std::int32_t size_ = 0;
  mutable const void* storage_ = nullptr;
  mutable Chains chains_;
  // Chains emptied by removals and kept (removing them costs a removal as
  // much again): as many as the dead slots at most, until the next rebuild.
  mutable std::int32_t emptied_ = 0;
  mutable std::vector<SlotLinks> links_;
  mutable LiveSlots slots_;
  // Live slots unlinked by writes, re-keyed at the end of a catch-up.
  mutable std::vector<std::int32_t> dirty_;
  // The writes of the keyed names since the last look-up, and where they come from.
  mutable PendingNameWrites writes_;
  mutable NameWriteWatch* watch_ = nullptr;
  // The records whose writes reach this index: positions [0, watchedSize_).
  mutable std::int32_t watchedSize_ = 0;
  mutable std::uint64_t builds_ = 0;
  mutable std::uint64_t reKeyed_ = 0;
};

}  // namespace kiv
