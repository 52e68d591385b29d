#include "platform/os/memory_size.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace kiv::os {
namespace {

// A control-group file system laid out in a folder: the limit files of the
// unified hierarchy and of the older memory hierarchy, at the group paths given.
class CgroupLimitTest : public ::testing::Test {
 protected:
  void Limit(const std::string& group, const char* file, const std::string& text) {
    const std::string folder = dir.Path() + group;
    std::filesystem::create_directories(folder);
    test::WriteTestFile(folder + "/" + file, text);
  }
  std::int64_t Read(const std::string& membership) const { return CgroupMemoryLimitBytes(dir.Path(), membership); }

  test::TempDir dir;
};

TEST_F(CgroupLimitTest, TheLowestLimitOfTheGroupAndTheGroupsAboveIt) {
  Limit("/game/player", "memory.max", "max\n");
  Limit("/game", "memory.max", "8000000000\n");
  EXPECT_EQ(Read("0::/game/player\n"), 8000000000);
  Limit("/game/player", "memory.max", "3000000000\n");
  EXPECT_EQ(Read("0::/game/player\n"), 3000000000);
  // A group this file system does not hold (seen from inside a container)
  // leaves the groups above it that it holds, down to the top.
  EXPECT_EQ(Read("0::/elsewhere/deep\n"), -1);
  Limit("", "memory.max", "2000000000\n");
  EXPECT_EQ(Read("0::/elsewhere/deep\n"), 2000000000);
}

TEST_F(CgroupLimitTest, TheMemoryHierarchyOfTheOlderLayout) {
  const std::string membership = "4:cpu,cpuacct:/x\n3:memory:/box/run\n0::/\n";
  EXPECT_EQ(Read(membership), -1);
  Limit("/memory/box", "memory.limit_in_bytes", "1500000000\n");
  EXPECT_EQ(Read(membership), 1500000000);
  // Files that say nothing countable set no limit.
  Limit("/memory/box/run", "memory.limit_in_bytes", "lots\n");
  EXPECT_EQ(Read(membership), 1500000000);
  EXPECT_EQ(Read(""), -1);
  EXPECT_EQ(Read("garbage without colons\n"), -1);
}

TEST(MemorySize, TheProcessMayTakeNoMoreThanTheMachineHolds) {
  EXPECT_GT(ProcessMemoryLimitBytes(), 0);
  EXPECT_LE(ProcessMemoryLimitBytes(), PhysicalMemoryBytes());
}

}  // namespace
}  // namespace kiv::os
