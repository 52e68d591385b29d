#pragma once
// A row of slots, each live or dead, that answers how many live slots come
// before a slot and which slot is the n-th live one. A record removed from the
// middle of a table kills its slot instead of renumbering every slot after it:
// the position of a record is the count of live slots before its slot.
//
// While no slot is dead, slot and position are the same. While few are, the
// answers search the short sorted list of the dead slots, which stays in the
// cache; past that, a Fenwick tree of the live flags, built then, answers in
// logarithmic time however many die.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kiv {

class LiveSlots {
 public:
  // Up to this many dead slots are listed; beyond, the tree counts them.
  static constexpr std::size_t kMostListed = 64;

  void Clear() noexcept;

  std::int32_t Count() const noexcept { return count_; }
  std::int32_t Dead() const noexcept { return dead_; }
  bool Live(std::int32_t slot) const noexcept;

  // Adds a live slot at the end.
  void Add();
  void Kill(std::int32_t slot);
  // Drops the last slot.
  void Pop() noexcept;

  // The live slots before the slot: a live slot's position.
  std::int32_t Before(std::int32_t slot) const noexcept {
    if (dead_ == 0) return slot;
    return tree_.empty() ? slot - ListedBefore(slot) : Sum(slot);
  }
  // The slot of the live slot at the position (0 the first).
  std::int32_t At(std::int32_t position) const noexcept {
    if (dead_ == 0) return position;
    return tree_.empty() ? ListedAt(position) : Find(position);
  }

 private:
  std::int32_t ListedBefore(std::int32_t slot) const noexcept;
  std::int32_t ListedAt(std::int32_t position) const noexcept;
  void Grow();
  // The live slots among the first count.
  std::int32_t Sum(std::int32_t count) const noexcept;
  std::int32_t Find(std::int32_t position) const noexcept;

  std::int32_t count_ = 0;
  std::int32_t dead_ = 0;
  // The dead slots in order, while there are few; empty once the tree counts.
  std::vector<std::int32_t> listed_;
  // Once the dead are many: each slot's live flag, and a Fenwick tree of the
  // flags, tree_[i - 1] holding the sum of the flags of slots [i - (i & -i), i).
  std::vector<std::uint8_t> live_;
  std::vector<std::int32_t> tree_;
};

}  // namespace kiv
