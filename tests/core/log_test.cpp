/*
 * Checks the logging and whole-file helpers: a log that is opened, written one CRLF-ended line at
 * a time and closed; an error log that appends UTF-8 entries and raises one-line notices through
 * the notice hook; and byte-level file reads and writes, with or without a hashed header. The
 * fixture points XDG_DATA_HOME at a temporary home and sets gameFolder, so ERROR.LOG lands inside
 * that home. It also collects every notice the hook receives, and TearDown undoes all three
 * settings so no test leaks state into the next.
 */
#include "core/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/folders.h"
#include "core/hooks.h"
#include "support/hashed_header.h"
#include "support/package_writer.h"
#include "support/temp_dir.h"

namespace kiv {
namespace {

using test::BytesOf;
using test::ReadTestFile;
using test::TempDir;
using test::WriteTestFile;

// Copies byte for byte, so bytes above 0x7F stay as they are and can be compared with string
// literals.
std::string TextOf(const ByteList& bytes) { return std::string(bytes.begin(), bytes.end()); }

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The final 1 overwrites any value already set. The error-log tests expect ERROR.LOG under
    // this home at Kiv/Games/My Game, the name taken from gameFolder below.
    setenv("XDG_DATA_HOME", home_.Path().c_str(), 1);
    gameFolder = "/games/My Game/";
    // Keeps the merge flag next to the text so tests can check both.
    SetNoticeHook([this](const std::u16string& text, bool merge) { notices_.emplace_back(text, merge); });
  }
  void TearDown() override {
    // The log is process-wide; closing it here stops a test's open log from catching the next
    // test's lines.
    LogClose();
    SetNoticeHook(nullptr);
    gameFolder.clear();
  }

  TempDir home_;
  TempDir dir_;
  std::vector<std::pair<std::u16string, bool>> notices_;
};

TEST_F(LogTest, WritesNothingWhileClosed) {
  LogWriteLine("before open");
  const std::string path = dir_.File("log.txt");
  // Opening alone creates the file empty, so the read below finds an empty file rather than a
  // missing one.
  LogOpen(path);
  LogClose();
  LogWriteLine("after close");
  EXPECT_EQ(TextOf(ReadTestFile(path)), "");
}

// Each line is in the file as soon as it is written, so a crash keeps it.
TEST_F(LogTest, EachLineReachesTheFileAtOnce) {
  const std::string path = dir_.File("log.txt");
  LogOpen(path);
  LogWriteLine("Preparing keyboard input.");
  // Read back before any close, so each write must already be flushed; every line ends in CRLF.
  EXPECT_EQ(TextOf(ReadTestFile(path)), "Preparing keyboard input.\r\n");
  LogWriteLine("Starting game loop.");
  // An empty line still writes its CRLF.
  LogWriteLine("");
  EXPECT_EQ(TextOf(ReadTestFile(path)), "Preparing keyboard input.\r\nStarting game loop.\r\n\r\n");
}

TEST_F(LogTest, OpeningAgainEmptiesTheLog) {
  const std::string path = dir_.File("log.txt");
  LogOpen(path);
  LogWriteLine("first game");
  // Reopening the same path truncates the log instead of appending to it.
  LogOpen(path);
  LogWriteLine("second game");
  LogClose();
  EXPECT_EQ(TextOf(ReadTestFile(path)), "second game\r\n");
}

TEST_F(LogTest, AnUnopenableLogDropsItsLines) {
  // The parent folder does not exist, so opening fails quietly; later writes are dropped and no
  // folder is created.
  LogOpen(dir_.File("missing/log.txt"));
  LogWriteLine("lost");
  EXPECT_FALSE(FileExists(dir_.File("missing/log.txt")));
}

TEST_F(LogTest, ErrorLogKeepsLinesAndShowsOneLineNotices) {
  ErrorLogAppend("Script error in \"Door\".\r\nLine 3");
  ErrorLogAppend("Map \"x.kmp\" file could not be loaded as it is corrupt.");
  const std::string path = home_.File("Kiv/Games/My Game/ERROR.LOG");
  EXPECT_EQ(
      TextOf(ReadTestFile(path)),
      "Script error in \"Door\".\r\nLine 3\r\nMap \"x.kmp\" file could not be loaded as it is corrupt.\r\n");
  ASSERT_EQ(notices_.size(), 2u);
  // The CRLF inside the entry becomes one space in the notice, and the entry is passed with merge
  // set.
  EXPECT_EQ(notices_[0], std::make_pair(std::u16string(u"Script error in \"Door\". Line 3"), true));
  EXPECT_EQ(notices_[1].first, u"Map \"x.kmp\" file could not be loaded as it is corrupt.");
}

// The error log is UTF-8: names in any script keep their letters, in the file
// and in the notice. An entry an older player wrote stays as it was.
TEST_F(LogTest, ErrorLogIsUtf8AndTheNoticeKeepsEveryLetter) {
  const std::string path = home_.File("Kiv/Games/My Game/ERROR.LOG");
  std::filesystem::create_directories(home_.File("Kiv/Games/My Game"));
  // A byte from an older, non-UTF-8 entry is left untouched when new entries are appended.
  WriteTestFile(path, BytesOf("Item \"Caf\xE9\" is missing.\r\n"));
  ErrorLogAppend(u"Error: Character \"\u0416\u0443\u043A\" is not valid.\r\n  [2]: SET x = 1");
  ErrorLogAppend(std::string("Item \"Caf\xE9\" is missing projectile effect."));
  EXPECT_EQ(TextOf(ReadTestFile(path)),
            "Item \"Caf\xE9\" is missing.\r\n"
            "Error: Character \"\xD0\x96\xD1\x83\xD0\xBA\" is not valid.\r\n  [2]: SET x = 1\r\n"
            "Item \"Caf\xC3\xA9\" is missing projectile effect.\r\n");
  ASSERT_EQ(notices_.size(), 2u);
  // The CRLF turns into one space, which with the two spaces that follow gives three.
  EXPECT_EQ(notices_[0].first, u"Error: Character \"\u0416\u0443\u043A\" is not valid.   [2]: SET x = 1");
  // A narrow string's byte 0xE9 is taken as U+00E9, so the file gets C3 A9 and the notice gets the
  // letter itself.
  EXPECT_EQ(notices_[1].first, u"Item \"Caf\u00E9\" is missing projectile effect.");
}

TEST_F(LogTest, ReadFileBytesReadsWholeFiles) {
  WriteTestFile(dir_.File("empty"), ByteList());
  WriteTestFile(dir_.File("data"), ByteList{0, 1, 2, 0xFF});
  EXPECT_EQ(ReadFileBytes(dir_.File("empty")), ByteList());
  EXPECT_EQ(ReadFileBytes(dir_.File("data")), (ByteList{0, 1, 2, 0xFF}));
  try {
    ReadFileBytes(dir_.File("none"));
    FAIL() << "no error";
  } catch (const KivError& error) {
    // A missing file throws KivError number 53 rather than returning an empty list.
    EXPECT_EQ(error.Number(), 53);
  }
  EXPECT_THROW(ReadFileBytes(dir_.Path()), KivError);  // a folder
}

TEST_F(LogTest, WriteFileBytesWithAndWithoutTheHashedHeader) {
  const std::string plain = dir_.File("controls.dat");
  const std::string hashed = dir_.File("hashed.kts");
  WriteTestFile(plain, BytesOf("an older and longer file"));
  // The shorter write replaces the whole file, so nothing of the longer old content is left.
  WriteFileBytes(plain, BytesOf("abc"), false);
  EXPECT_EQ(ReadTestFile(plain), BytesOf("abc"));

  // With the flag set, 24 header bytes come before the content; the file is checked against fixed
  // bytes and against the test helper.
  WriteFileBytes(hashed, BytesOf("abc"), true);
  const ByteList file = ReadTestFile(hashed);
  const ByteList expected = {0xB6, 0x89, 0x01, 0x00,  // 100790
                             0xA9, 0x99, 0x3E, 0x36, 0x47, 0x06, 0x81, 0x6A, 0xBA, 0x3E, 0x25, 0x71,
                             0x78, 0x50, 0xC2, 0x6C, 0x9C, 0xD0, 0xD8, 0x9D, 'a',  'b',  'c'};
  EXPECT_EQ(file, expected);
  EXPECT_EQ(file, test::WithHashedHeader(BytesOf("abc")));
  // Empty content still gets the full header.
  WriteFileBytes(hashed, ByteList(), true);
  EXPECT_EQ(ReadTestFile(hashed), test::WithHashedHeader(ByteList()));

  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(dir_.Path()))
    names.push_back(item.path().filename().string());
  // directory_iterator gives no fixed order, so the names are sorted before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"controls.dat", "hashed.kts"}));  // no temporary file left
  // A write into a missing folder throws instead of creating the folder.
  EXPECT_THROW(WriteFileBytes(dir_.File("missing/x.dat"), BytesOf("x"), false), KivError);
}

}  // namespace
}  // namespace kiv
