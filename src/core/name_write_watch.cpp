/*
 * Records, per table, the positions whose keyed names were written or moved outside the index, and
 * maps a write's address to the one table that owns it. Find rejects addresses outside the low and
 * high bounds, then searches the sorted, disjoint ranges; the owning PendingNameWrites merges
 * consecutive notes into runs. Too many runs, an allocation failure or an overlapping newer range
 * sets the lost flag, so the index rebuilds.
 */
#include "core/name_write_watch.h"

#include <algorithm>

namespace kiv {

void PendingNameWrites::Written(std::int32_t position) noexcept {
  if (lost_) return;
  if (!runs_.empty()) {
    NameWriteRun& last = runs_.back();
    // A write next to or inside the last written run widens it.
    if (last.shift == 0 && position >= last.first - 1 && position <= last.end) {
      // Example: with run [5,7), a write at 4 gives [4,7) and a write at 7 gives [5,8), but a
      // write at 9 starts a new run.
      last.first = std::min(last.first, position);
      last.end = std::max(last.end, position + 1);
      return;
    }
  }
  Add(NameWriteRun{position, position + 1, 0, false});
}

void PendingNameWrites::Moved(std::int32_t to, std::int32_t from) noexcept {
  if (to == from) {
    Written(to);
    return;
  }
  if (lost_) return;
  const std::int32_t shift = from - to;
  if (!runs_.empty()) {
    NameWriteRun& last = runs_.back();
    const bool single = last.end - last.first == 1;
    // Erasing record 3 moves 4 to 3 and then 5 to 4, both with shift 1, so the run grows from
    // [3,4) to [3,5); a one-position run may still grow either way.
    if (last.shift == shift && to == last.end && (single || !last.descending)) {
      last.end = to + 1;
      last.descending = false;
      return;
    }
    if (last.shift == shift && to == last.first - 1 && (single || last.descending)) {
      last.first = to;
      last.descending = true;
      return;
    }
  }
  Add(NameWriteRun{to, to + 1, shift, false});
}

void PendingNameWrites::Add(const NameWriteRun& run) noexcept {
  if (runs_.size() >= kMostRuns) {
    Lose();
    return;
  }
  try {
    runs_.push_back(run);
  } catch (...) {
    // Out of memory: the index rebuilds rather than miss the write.
    Lose();
  }
}

const NameWriteWatch::Range* NameWriteWatch::Search(std::uintptr_t address) const noexcept {
  // The last range that begins at or before the address.
  auto after = std::upper_bound(ranges_.begin(), ranges_.end(), address,
                                [](std::uintptr_t a, const Range& range) { return a < range.begin; });
  if (after == ranges_.begin()) return nullptr;
  const Range& range = *(after - 1);
  return address < range.end ? &range : nullptr;
}

void NameWriteWatch::Watch(PendingNameWrites* writes, std::uintptr_t begin, std::uintptr_t end) {
  // The table's own old range is dropped first so it never counts as an overlap below, and an
  // empty [begin, end) just leaves the table unwatched.
  Unwatch(writes);
  if (begin >= end) return;
  std::erase_if(ranges_, [&](const Range& range) {
    if (range.end <= begin || range.begin >= end) return false;
    range.writes->Lose();
    return true;
  });
  // The new range goes before the first range that begins after it; overlaps were removed above,
  // so ranges_ stays sorted and disjoint.
  const auto at = std::upper_bound(ranges_.begin(), ranges_.end(), begin,
                                   [](std::uintptr_t a, const Range& range) { return a < range.begin; });
  ranges_.insert(at, Range{begin, end, writes});
  Bounds();
}

void NameWriteWatch::Unwatch(const PendingNameWrites* writes) noexcept {
  const auto held = std::find_if(ranges_.begin(), ranges_.end(),
                                 [writes](const Range& range) { return range.writes == writes; });
  if (held == ranges_.end()) return;
  ranges_.erase(held);
  Bounds();
}

void NameWriteWatch::Bounds() noexcept {
  // Because ranges_ is sorted and disjoint, the first range has the lowest begin and the last the
  // highest end; with no ranges, 0 and 0 make Find reject every address.
  low_ = ranges_.empty() ? 0 : ranges_.front().begin;
  high_ = ranges_.empty() ? 0 : ranges_.back().end;
}

}  // namespace kiv
