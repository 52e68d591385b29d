#pragma once
// How the names of a table reach its name index when they are written other
// than through the index. Each kind of record has one watch, which holds the
// address range of every indexed table's keyed names; a write of a name in a
// range is noted in that table's pending writes and in no other, so a table's
// index never learns of another table's writes. A write outside every range
// (a record not in an indexed table, or past the keyed end of its table) is
// noted nowhere.
//
// The notes keep the order of the writes and join runs: a table that erases
// a record moves each record after it down by one, which arrives as one run of
// moves that the index reads as one removal.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kiv {

// Consecutive positions written one after the other.
struct NameWriteRun {
  std::int32_t first;  // the lowest position
  std::int32_t end;    // past the highest
  // Moved runs: each position took the name that was at position + shift,
  // which is left moved from. 0: the positions' names were written.
  std::int32_t shift;
  // A moved run that went from the highest position down.
  bool descending;
};

// The writes of one table's names since its index last caught up.
class PendingNameWrites {
 public:
  // Beyond this many runs the index rebuilds instead of following them.
  static constexpr std::size_t kMostRuns = 1024;

  void Written(std::int32_t position) noexcept;
  // A move assignment within the table.
  void Moved(std::int32_t to, std::int32_t from) noexcept;

  // The runs could not all be kept (or the table's range was taken over), so
  // the index must rebuild.
  void Lose() noexcept {
    lost_ = true;
    runs_.clear();
  }
  bool Lost() const noexcept { return lost_; }
  bool Empty() const noexcept { return runs_.empty(); }
  const std::vector<NameWriteRun>& Runs() const noexcept { return runs_; }
  void Clear() noexcept {
    runs_.clear();
    lost_ = false;
  }

 private:
  void Add(const NameWriteRun& run) noexcept;

  std::vector<NameWriteRun> runs_;
  bool lost_ = false;
};

// The watched tables of one kind of record.
class NameWriteWatch {
 public:
  struct Range {
    std::uintptr_t begin;  // the address of the first keyed name
    std::uintptr_t end;    // past the last keyed name's record
    PendingNameWrites* writes;
  };

  // The range holding the address; nullptr none.
  const Range* Find(std::uintptr_t address) const noexcept {
    if (address < low_ || address >= high_) return nullptr;
    return Search(address);
  }

  // Watches [begin, end) for writes; a range the writes held before is
  // dropped. Another table's range that overlaps it can only be a table that
  // left that storage: it is dropped and its index rebuilds.
  void Watch(PendingNameWrites* writes, std::uintptr_t begin, std::uintptr_t end);
  void Unwatch(const PendingNameWrites* writes) noexcept;

 private:
  const Range* Search(std::uintptr_t address) const noexcept;
  void Bounds() noexcept;

  std::vector<Range> ranges_;  // by begin; none overlap
  std::uintptr_t low_ = 0;
  std::uintptr_t high_ = 0;
};

}  // namespace kiv
