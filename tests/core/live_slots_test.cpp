// Live slots: the position of a live slot and the slot at a position, against
// a plain list of the live slots, while slots are added, killed and dropped.
#include "core/live_slots.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace kiv {
namespace {

void ExpectAgrees(const LiveSlots& slots, const std::vector<bool>& live) {
  ASSERT_EQ(slots.Count(), static_cast<std::int32_t>(live.size()));
  std::int32_t position = 0;
  std::int32_t dead = 0;
  for (std::int32_t slot = 0; slot < slots.Count(); ++slot) {
    ASSERT_EQ(slots.Live(slot), live[static_cast<std::size_t>(slot)]) << "slot " << slot;
    if (!live[static_cast<std::size_t>(slot)]) {
      ++dead;
      continue;
    }
    ASSERT_EQ(slots.Before(slot), position) << "slot " << slot;
    ASSERT_EQ(slots.At(position), slot) << "position " << position;
    ++position;
  }
  EXPECT_EQ(slots.Dead(), dead);
}

TEST(LiveSlotsTest, PositionsCountTheLiveSlotsBeforeThroughKillsAddsAndDrops) {
  std::mt19937 random(64);
  LiveSlots slots;
  std::vector<bool> live;
  for (int step = 0; step < 1500; ++step) {
    const int what = std::uniform_int_distribution<int>(0, 9)(random);
    if (what < 5 || live.empty()) {
      slots.Add();
      live.push_back(true);
    } else if (what < 9) {
      // A live slot at a random position dies.
      std::vector<std::int32_t> alive;
      for (std::size_t s = 0; s < live.size(); ++s)
        if (live[s]) alive.push_back(static_cast<std::int32_t>(s));
      if (alive.empty()) continue;
      const std::int32_t slot =
          alive[std::uniform_int_distribution<std::size_t>(0, alive.size() - 1)(random)];
      slots.Kill(slot);
      live[static_cast<std::size_t>(slot)] = false;
    } else {
      slots.Pop();
      live.pop_back();
    }
    ASSERT_NO_FATAL_FAILURE(ExpectAgrees(slots, live)) << "step " << step;
  }
  slots.Clear();
  live.clear();
  ExpectAgrees(slots, live);
}

}  // namespace
}  // namespace kiv
