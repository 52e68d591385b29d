/*
 * Checks the file helpers against a fresh temporary folder per test: whole-file reads, file
 * replacement, existence checks and removal. ReadWholeFile gives the exact bytes, or std::nullopt
 * for a missing path or a folder. WriteFileReplacing keeps the file's permission bits and fails
 * without touching read-only files or folders. The replacement tests count the folder's entries
 * afterwards, so any temporary file left behind changes the count.
 */
#include "platform/os/file_ops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace kiv::os {
namespace {

TEST(FileOps, ReadWholeFileKeepsEveryByte) {
  test::TempDir dir;
  // The length 6 is given because the text holds a NUL. Built from a plain literal, the string
  // would end at that NUL and the bytes after it would go unchecked.
  const std::string bytes("a\0b\r\n\xFF", 6);
  test::WriteTestFile(dir.File("f"), bytes);
  EXPECT_EQ(ReadWholeFile(dir.File("f")), bytes);
  test::WriteTestFile(dir.File("empty"), std::string());
  EXPECT_EQ(ReadWholeFile(dir.File("empty")), "");
  EXPECT_EQ(ReadWholeFile(dir.File("missing")), std::nullopt);
  // A folder reads as std::nullopt, the same answer as a path that does not exist.
  EXPECT_EQ(ReadWholeFile(dir.Path()), std::nullopt);
}

TEST(FileOps, WriteFileReplacingKeepsPermissionsAndLeavesNoTemporaryFile) {
  test::TempDir dir;
  const std::string path = dir.File("settings");
  test::WriteTestFile(path, std::string("old"));
  // A mode other than the default shows that the permission bits survive the replacement.
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  ASSERT_TRUE(WriteFileReplacing(path, "new"));
  EXPECT_EQ(ReadWholeFile(path), "new");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++entries;
  // Only the settings file itself may remain.
  EXPECT_EQ(entries, 1);
}

TEST(FileOps, WriteFileReplacingLeavesAReadOnlyFileAndAFolderInPlace) {
  test::TempDir dir;
  const std::string file = dir.File("settings");
  test::WriteTestFile(file, std::string("old"));
  // None of these three modes lets the owner write.
  for (const mode_t mode : {0444, 0555, 0400}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(chmod(file.c_str(), mode), 0);
    EXPECT_FALSE(WriteFileReplacing(file, "new"));  // even for a user whom the permissions do not bind
    EXPECT_EQ(ReadWholeFile(file), "old");
  }
  std::filesystem::create_directory(dir.File("folder"));
  EXPECT_FALSE(WriteFileReplacing(dir.File("folder"), "new"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder")));
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++entries;
  EXPECT_EQ(entries, 2);  // no temporary file left
}

TEST(FileOps, WriteFileReplacingFailsInAMissingFolder) {
  test::TempDir dir;
  EXPECT_FALSE(WriteFileReplacing(dir.File("no/such/file"), "x"));
}

TEST(FileOps, ExistsAndRemove) {
  test::TempDir dir;
  const std::string file = dir.File("f");
  test::WriteTestFile(file, std::string("x"));
  EXPECT_TRUE(PathExists(file));
  EXPECT_TRUE(PathExists(dir.Path()));
  EXPECT_FALSE(PathExists(dir.File("missing")));
  // An empty path counts as absent.
  EXPECT_FALSE(PathExists(""));
  EXPECT_TRUE(RemoveFile(file));
  EXPECT_FALSE(PathExists(file));
  EXPECT_FALSE(RemoveFile(file));
  EXPECT_FALSE(RemoveFile(dir.Path()));  // folders are not removed
  EXPECT_TRUE(PathExists(dir.Path()));
}

}  // namespace
}  // namespace kiv::os
