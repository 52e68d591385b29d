/*
 * Loads packages built by the test writer in three head layouts and checks the global package
 * table: entry names, bytes, positions and storage kind, case-insensitive lookup, wildcard
 * matching, numbered-entry counting, extraction to a temporary file, and the errors for missing or
 * damaged files. The fixture points the data home at a temporary folder and resets the global
 * package around each test. It also routes message boxes into boxes_, so a test reads the caption
 * and text it would have shown. Load writes a package to path_ and calls PackageLoad, which
 * returns 0 on success, 53 for a missing file and -1 for a refused one. PackageParse is also
 * checked on its own against cut and damaged bytes.
 */
#include "core/package.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/folders.h"
#include "core/hooks.h"
#include "core/ini.h"
#include "support/package_writer.h"
#include "support/temp_dir.h"

namespace kiv {
namespace {

using test::BytesOf;
using test::PackageLayout;
using test::PackageWriter;
using test::TempDir;
using PackageFixtureEntryRef = test::PackageFixtureEntry&;

// Makes repeatable text-like bytes: each step advances a linear congruential seed and uses bits 16
// to 19 of it to pick one of the 16 characters of the literal. The same size and seed always give
// the same bytes, so a test can rebuild the expected content, as the check of 346.kmp does.
ByteList Filler(std::size_t size, std::uint32_t seed) {
  ByteList bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    bytes[i] = static_cast<std::uint8_t>("abcdefgh  \r\n0123"[(seed >> 16) & 15]);
  }
  return bytes;
}

// Writes the value as four bytes, lowest first: 100540 (0x000188BC) gives BC 88 01 00, and a
// negative value goes through its two's-complement bits.
ByteList Int32Bytes(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
          static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Points the data home at home_, where the package temp folder RunTimeKiv is then expected, as
    // the extraction test checks; the final 1 overwrites any value already set.
    setenv("XDG_DATA_HOME", home_.Path().c_str(), 1);
    package.Reset();
    // The package is reset first so no table from an earlier test leaks in, then each message box
    // is captured as a caption and text pair instead of being shown, so failure tests can check
    // the exact text.
    SetMessageBoxHook(
        [this](const std::string& caption, const std::string& text) { boxes_.emplace_back(caption, text); });
  }
  void TearDown() override {
    // The hook lambda captures this, so it must be cleared before the fixture is destroyed.
    SetMessageBoxHook(nullptr);
    package.Reset();
  }

  // oldNameLength is the fixed name width that only the old layout uses; it must match the width
  // the writer was built with, 50 unless a test says otherwise.
  int Load(const PackageWriter& writer, int oldNameLength = 50) {
    writer.WriteTo(path_);
    return PackageLoad(path_, oldNameLength);
  }
  // Loads a file image exactly as given, for tests that build or inspect the bytes themselves.
  int Load(const ByteList& bytes) {
    test::WriteTestFile(path_, bytes);
    return PackageLoad(path_, 50);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const PackageEntry& entry : package.packageEntries) names.push_back(entry.name);
    return names;
  }
  // A package with the given entry names, each holding its own name as bytes.
  int LoadNames(const std::vector<std::string>& names) {
    PackageWriter writer;
    for (const std::string& name : names) writer.AddCompressed(name, BytesOf(name));
    return Load(writer);
  }

  TempDir home_;
  TempDir dir_;
  // Initialised from dir_ during member construction, so dir_ must stay declared above path_.
  std::string path_ = dir_.File("DATA.kRC");
  std::vector<std::pair<std::string, std::string>> boxes_;
};

// Every head layout reads the same six entries: compressed, stored and empty ones.
TEST_F(PackageTest, ReadsEveryHeadLayout) {
  // Each layout gets the same entries and checks; SCOPED_TRACE adds the layout number to any
  // failure.
  for (const PackageLayout layout : {PackageLayout::kOld, PackageLayout::kCounted, PackageLayout::kCurrent}) {
    SCOPED_TRACE(static_cast<int>(layout));
    PackageWriter writer(layout);
    writer.AddCompressed("INTRO.kst", Filler(5000, 1));
    writer.AddStored("0.kso", Int32Bytes(100540));
    writer.AddEmpty("empty.txt");
    writer.AddCompressed("My Map.kmp", Filler(70000, 2));
    writer.AddStored("DATA.INI", BytesOf("[Main Menu]\r\nVideo Width=1024\r\n"));
    writer.AddCompressed("\xC9t\xE9.kui", Filler(1, 3));
    std::vector<std::int32_t> positions;
    // Build fills positions with the file offset where each entry's data starts.
    const ByteList file = writer.Build(&positions);
    if (layout == PackageLayout::kOld) {
      EXPECT_EQ(ByteList(file.begin(), file.begin() + 4), Int32Bytes(5));  // head 5: six entries
    }
    // On failure the text of the last message box is printed, which carries the loader's reason.
    ASSERT_EQ(Load(file), 0) << (boxes_.empty() ? "" : boxes_.back().second);
    ASSERT_EQ(package.packageEntries.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
      const PackageEntry& entry = package.packageEntries[i];
      EXPECT_EQ(entry.name, writer.Entries()[i].name);  // old layout: the padding blanks are gone
      EXPECT_EQ(entry.bytes, writer.Entries()[i].bytes);
      EXPECT_EQ(entry.position, positions[i]);
    }
  }
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PackageTest, OldLayoutUsesTheGivenNameWidth) {
  // The writer pads names to 20 bytes, and the load must be given the same 20; names come back
  // without the padding.
  PackageWriter writer(PackageLayout::kOld, 20);
  writer.AddStored("a.kts", BytesOf("one"));
  writer.AddStored("b.kts", BytesOf("two"));
  ASSERT_EQ(Load(writer, 20), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.kts", "b.kts"}));
}

// Several hundred entries, the last data byte at the end of the file, and a
// stored sound set whose bytes can be read in place at its position.
TEST_F(PackageTest, LoadsSeveralHundredEntries) {
  PackageWriter writer;
  // 347 compressed entries of 100 + 37·i bytes each, so 346.kmp holds 12902 bytes.
  for (int i = 0; i < 347; ++i) writer.AddCompressed(std::to_string(i) + ".kmp", Filler(100 + i * 37, i));
  ByteList sound = Int32Bytes(100540);
  const ByteList rest = Filler(3000, 99);
  sound.insert(sound.end(), rest.begin(), rest.end());
  // The stored sound set is added last so that its data ends the file.
  writer.AddStored("0.kso", sound);
  std::vector<std::int32_t> positions;
  const ByteList file = writer.Build(&positions);
  // The first eleven bytes of this default layout are pinned, so any change in how the head is
  // written fails here.
  EXPECT_EQ(ByteList(file.begin(), file.begin() + 11),
            (ByteList{0xA1, 0x86, 0x01, 0x00, 1, 13, 15, 0x5B, 0x01, 0, 0}));
  ASSERT_EQ(Load(file), 0);
  ASSERT_EQ(package.packageEntries.size(), 348u);
  const PackageEntry& last = package.packageEntries.back();
  // The last entry's data ends exactly at the end of the file, and the next check finds the same
  // bytes in the file image at its position.
  EXPECT_EQ(last.position + static_cast<std::int64_t>(last.bytes.size()),
            static_cast<std::int64_t>(file.size()));
  EXPECT_EQ(ByteList(file.begin() + last.position, file.end()), sound);
  // What opening a sound in place needs: the loaded file, the stored size and the storage kind.
  EXPECT_FALSE(last.compressed);
  EXPECT_EQ(last.storedSize, static_cast<std::int32_t>(sound.size()));
  EXPECT_TRUE(package.packageEntries.front().compressed);
  EXPECT_TRUE(FileExists(package.packagePath));
  // Lookup ignores case, and a limit of 4 returns only the first four bytes, the Int32 written at
  // the start of the sound set.
  EXPECT_EQ(PackageGetEntryBytes("0.KSO", 4), Int32Bytes(100540));
  EXPECT_EQ(PackageGetEntryBytes("346.kmp", -1), Filler(100 + 346 * 37, 346));
  // The run 0.kmp to 346.kmp is unbroken, so the count is the highest number in it, 346, not the
  // number of entries, 347.
  EXPECT_EQ(PackageCountNumbered("*.kmp", 0), 346);
}

TEST_F(PackageTest, FindsTheFirstEntryIgnoringCase) {
  ASSERT_EQ(LoadNames({"maps/a.kmp", "INTRO.kst", "intro.KST", "\xC9T\xC9.kmp", "x"}), 0);
  // Both spellings give index 1, the first of the two entries that differ only in case, never 2.
  EXPECT_EQ(PackageFindEntry("intro.kst"), 1);
  EXPECT_EQ(PackageFindEntry("INTRO.KST"), 1);
  EXPECT_EQ(PackageFindEntry("\xE9t\xE9.KMP"), 3);  // Windows-1252 letters are lowered too
  EXPECT_EQ(PackageFindEntry("INTRO"), -1);
  // A name matches only as a whole, so neither a.kmp inside maps/a.kmp nor the bare prefix INTRO
  // is found.
  EXPECT_EQ(PackageFindEntry("a.kmp"), -1);
  EXPECT_EQ(PackageFindEntry(""), -1);
}

// PackageNameLike matches the whole name, ignoring case. * takes any run of characters, including
// none; ? takes one character and # one digit. Brackets hold a set with ranges, ! negates it, and
// a leading - stands for itself.
TEST(PackageNameLike, MatchesWildcards) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  const Case cases[] = {
      {"town.kmp", "*.kmp", true},
      {"town.KMP", "*.kmp", true},
      {"town.kmpx", "*.kmp", false},
      {".kmp", "*.kmp", true},
      {"test~town.kmp", "*.kmp", true},  // skipping test~ entries is the callers' job
      {"a.kmp.kmp", "*.kmp", true},
      {"town.kui", "*.kmp", false},
      {"map1.kmp", "map?.kmp", true},
      {"map.kmp", "map?.kmp", false},
      {"map12.kmp", "map##.kmp", true},
      {"map1a.kmp", "map##.kmp", false},
      {"b.kts", "[abc].kts", true},
      {"B.kts", "[abc].kts", true},
      {"d.kts", "[abc].kts", false},
      {"d.kts", "[!abc].kts", true},
      {"a.kts", "[!abc].kts", false},
      {"Q7", "[a-z]#", true},
      {"-", "[-a]", true},
      {"x", "[a-cx-z]", true},
      {"[", "[", true},  // an unclosed bracket stands for itself
      {"ab", "a*b*", true},
      {"aXbYc", "a*b*c", true},
      {"aXbY", "a*b*c", false},
      {"", "*", true},
      {"", "", true},
      {"a", "", false},
      {"\xC9T\xC9", "\xE9*", true},
  };
  // Each failure reports the name and pattern of its case.
  for (const Case& c : cases) {
    EXPECT_EQ(PackageNameLike(c.name, c.pattern), c.matches) << c.name << " like " << c.pattern;
  }
}

TEST_F(PackageTest, FindNextLikeVisitsEachMatchOnceInTableOrder) {
  // Only a.kui, test~c.kui and d.KUI match *.kui; e.kui.bak does not, because the pattern must
  // reach the end of the name.
  ASSERT_EQ(LoadNames({"a.kui", "b.kmp", "test~c.kui", "d.KUI", "e.kui.bak"}), 0);
  // A non-empty pattern starts a new walk over the table and returns the first match, and an empty
  // pattern continues that walk; unlike counting, test~ names are returned.
  EXPECT_EQ(PackageFindNextLike("*.kui"), "a.kui");
  EXPECT_EQ(PackageFindNextLike(""), "test~c.kui");
  EXPECT_EQ(PackageFindNextLike(""), "d.KUI");
  // After the last match the walk returns an empty string, and keeps returning it.
  EXPECT_EQ(PackageFindNextLike(""), "");
  EXPECT_EQ(PackageFindNextLike(""), "");
  EXPECT_EQ(PackageFindNextLike("*.kmp"), "b.kmp");  // a new pattern starts over
  EXPECT_EQ(PackageFindNextLike(""), "");
}

// The count is the highest n for which 0 to n all exist under the pattern, or -1 when 0 is
// missing. The number is read from the part the * covers, so 0.kmp does not count for map*.kmp.
// Table order and case do not matter.
TEST_F(PackageTest, CountsTheUnbrokenRunOfNumberedEntries) {
  struct Case {
    std::vector<std::string> names;
    const char* pattern;
    std::int32_t count;
  };
  const Case cases[] = {
      {{"0.kts", "1.kts", "2.kts"}, "*.kts", 2},
      {{"0.kts", "1.kts", "3.kts"}, "*.kts", 1},
      {{"1.kts"}, "*.kts", -1},
      {{}, "*.kts", -1},
      {{"1.KTS", "0.kts"}, "*.kts", 1},
      {{"map0.kmp", "map1.kmp", "0.kmp"}, "map*.kmp", 1},
      {{"0.ksp", "test~1.ksp", "1.ksp"}, "*.ksp", 1},
  };
  for (const Case& c : cases) {
    // Each case loads a fresh table, replacing the previous case's entries.
    ASSERT_EQ(LoadNames(c.names), 0);
    EXPECT_EQ(PackageCountNumbered(c.pattern, 0), c.count)
        << c.pattern << " over " << c.names.size() << " names";
    // CountPackageEntries must agree with PackageCountNumbered started at 0 in every case.
    EXPECT_EQ(CountPackageEntries(c.pattern), c.count);
  }
}

TEST_F(PackageTest, GetEntryBytesCopiesAllOrTheFirstBytes) {
  PackageWriter writer;
  writer.AddCompressed("INTRO.kst", BytesOf("0123456789"));
  writer.AddEmpty("empty");
  ASSERT_EQ(Load(writer), 0);
  // A limit of -1, or any limit past the size, returns all bytes; a smaller limit returns the
  // first bytes, and 0 returns none.
  EXPECT_EQ(PackageGetEntryBytes("INTRO.kst", -1), BytesOf("0123456789"));
  EXPECT_EQ(PackageGetEntryBytes("intro.KST", 0x7FFFFDFF), BytesOf("0123456789"));
  EXPECT_EQ(PackageGetEntryBytes("INTRO.kst", 9), BytesOf("012345678"));
  EXPECT_EQ(PackageGetEntryBytes("INTRO.kst", 10), BytesOf("0123456789"));
  EXPECT_EQ(PackageGetEntryBytes("INTRO.kst", 0), ByteList());
  EXPECT_EQ(PackageGetEntryBytes("empty", -1), ByteList());
  // ReadPackageFile takes the same limit: 3 gives the first three bytes.
  EXPECT_EQ(ReadPackageFile("INTRO.kst", 3), BytesOf("012"));
  // A missing name throws KivError number -1 with the name quoted, rather than returning an empty
  // list.
  try {
    PackageGetEntryBytes("NOPE.kst", -1);
    FAIL() << "no error";
  } catch (const KivError& error) {
    EXPECT_EQ(error.Number(), -1);
    EXPECT_STREQ(error.what(), "Cannot find \"NOPE.kst\" in package.");
  }
}

TEST_F(PackageTest, ExtractsAnEntryAsTempDatAndDeletesIt) {
  PackageWriter writer;
  writer.AddCompressed("DATA.INI", BytesOf("[Main Menu]\r\nVideo Width=1024\r\nCaption Title=Hello\r\n"));
  ASSERT_EQ(Load(writer), 0);
  // TEMP.DAT sits in the RunTimeKiv folder under the data home that SetUp set.
  const std::string tempFile = home_.File("RunTimeKiv/TEMP.DAT");
  EXPECT_EQ(package.packageTempFolder, home_.File("RunTimeKiv"));
  EXPECT_EQ(PackageTempFilePath(), tempFile);

  // A missing entry returns false and creates no temp file.
  EXPECT_FALSE(PackageExtractToTemp("MISSING.INI"));
  EXPECT_FALSE(FileExists(tempFile));

  // The name is looked up ignoring case, and the entry bytes are written unchanged, so the INI
  // reader can parse the file.
  ASSERT_TRUE(PackageExtractToTemp("data.ini"));
  EXPECT_EQ(test::ReadTestFile(tempFile), package.packageEntries[0].bytes);
  EXPECT_EQ(IniReadInt(tempFile, "Main Menu", "Video Width", 800), 1024);
  EXPECT_EQ(IniReadString(tempFile, "Main Menu", "Caption Title", ""), "Hello");
  PackageDeleteTemp();
  EXPECT_FALSE(FileExists(tempFile));
  PackageDeleteTemp();  // nothing to delete is no error
}

TEST_F(PackageTest, MissingFileIsError53AndKeepsTheTable) {
  // A package is loaded first, so the test can see that a failed load leaves that table in place.
  ASSERT_EQ(LoadNames({"a.kmp"}), 0);
  const std::string missing = dir_.File("nothing.kRC");
  EXPECT_EQ(PackageLoad(missing, 50), 53);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].first, "RunTimeKiv");
  EXPECT_EQ(boxes_[0].second, "Could not find:\r\n" + missing);
  EXPECT_EQ(Names(), std::vector<std::string>{"a.kmp"});
  EXPECT_EQ(PackageLoad(dir_.Path(), 50), 53);  // a folder is not a package
}

// Each damaged package is refused with -1 and a message, the table emptied.
TEST_F(PackageTest, RefusesDamagedPackages) {
  // content is 4000 bytes and packed is its level 9 stream; the cases below build damaged or cut
  // data for b.kmp from them.
  const ByteList content = Filler(4000, 7);
  const ByteList packed = test::CompressLevel9(content);
  struct Case {
    const char* what;
    std::function<void(PackageWriter&)> damage;
    const char* message;
  };
  // An upper bound of 2 with two entries written asks for three, so reading runs out of bytes; the
  // other bad bounds are refused as a count before any entries are read. An unpacked size off by
  // one either way is refused like a damaged stream.
  const std::vector<Case> cases = {
      {"upper bound past the bytes", [](PackageWriter& w) { w.SetUpperBound(0x7FFFFFFF); },
       "Invalid package entry count."},
      {"upper bound below -1", [](PackageWriter& w) { w.SetUpperBound(-2); }, "Invalid package entry count."},
      {"one entry too many", [](PackageWriter& w) { w.SetUpperBound(2); },
       "The package file ends too early."},
      {"negative name length", [](PackageWriter& w) { w.Entries()[1].nameLength = -5; },
       "Invalid package entry name."},
      {"huge name length", [](PackageWriter& w) { w.Entries()[1].nameLength = 0x7FFFFFF0; },
       "Invalid package entry name."},
      {"stored size past the end", [](PackageWriter& w) { w.Entries()[1].storedSize = 100000; },
       "Package entry \"b.kmp\" runs past the end of the file."},
      {"negative stored size", [](PackageWriter& w) { w.Entries()[1].storedSize = -7; },
       "Invalid size of package entry \"b.kmp\"."},
      {"unpacked size below -1", [](PackageWriter& w) { w.Entries()[1].unpackedSize = -2; },
       "Invalid size of package entry \"b.kmp\"."},
      {"damaged stream",
       [&](PackageWriter& w) {
         // Flips bytes 10 to 39, past the two-byte zlib header, so inflating fails.
         ByteList bad = packed;
         for (std::size_t i = 10; i < 40; ++i) bad[i] ^= 0x5A;
         w.Entries()[1].data = bad;
       },
       "Package entry \"b.kmp\" is damaged: ZLib uncompress error."},
      {"stream cut short",
       [&](PackageWriter& w) { w.Entries()[1].data = ByteList(packed.begin(), packed.end() - 6); },
       "Package entry \"b.kmp\" is damaged: ZLib uncompress error."},
      {"stream shorter than the unpacked size", [&](PackageWriter& w) { w.Entries()[1].unpackedSize = 4001; },
       "Package entry \"b.kmp\" is damaged: ZLib uncompress error."},
      {"stream longer than the unpacked size", [&](PackageWriter& w) { w.Entries()[1].unpackedSize = 3999; },
       "Package entry \"b.kmp\" is damaged: ZLib uncompress error."},
      {"unpacked size no stream can reach",
       [&](PackageWriter& w) { w.Entries()[1].unpackedSize = 0x7FFFFFFF; },
       "Package entry \"b.kmp\" is damaged: ZLib uncompress error."},
  };
  // Only the counted and current layouts; the old layout's count check has its own test below.
  for (const PackageLayout layout : {PackageLayout::kCounted, PackageLayout::kCurrent}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // Loading a good table first shows that a refused load empties the table rather than keeping
      // it.
      ASSERT_EQ(LoadNames({"a.kmp"}), 0);
      PackageWriter writer(layout);
      writer.AddCompressed("a.kmp", BytesOf("first"));
      writer.AddCompressed("b.kmp", content);
      c.damage(writer);
      boxes_.clear();
      EXPECT_EQ(Load(writer), -1);
      EXPECT_TRUE(package.packageEntries.empty());
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(boxes_[0].first, "RunTimeKiv");
      // Each refusal is shown as Internal error: -1, a CRLF, then the reason.
      EXPECT_EQ(boxes_[0].second, std::string("Internal error: -1\r\n") + c.message);
    }
  }
}

// A package large enough to be inflated on several threads: every entry gets
// its own bytes in file order.
TEST_F(PackageTest, LargePackageGivesEveryEntryItsBytes) {
  PackageWriter writer;
  // Entries with i % 7 == 3 are stored, those with i % 11 == 5 are empty, and the rest are
  // compressed at about 150 to 310 KB each; 38 meets both tests and is stored, since that test
  // comes first.
  for (int i = 0; i < 40; ++i) {
    if (i % 7 == 3) writer.AddStored(std::to_string(i) + ".kso", Filler(20000 + 1000 * i, i));
    else if (i % 11 == 5) writer.AddEmpty(std::to_string(i) + ".txt");
    else writer.AddCompressed(std::to_string(i) + ".kmp", Filler(150000 + 4099 * i, i));
  }
  ASSERT_EQ(Load(writer), 0) << (boxes_.empty() ? "" : boxes_.back().second);
  ASSERT_EQ(package.packageEntries.size(), 40u);
  for (std::size_t i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(package.packageEntries[i].name, writer.Entries()[i].name);
    EXPECT_EQ(package.packageEntries[i].bytes, writer.Entries()[i].bytes);
  }
}

// With several faults in a large package, the one reported is the first in
// file order, whether a damaged stream or a damaged table entry, as reading
// the entries one after another meets it.
TEST_F(PackageTest, ReportsTheFirstOfSeveralFaults) {
  // Recompresses the entry's bytes and flips bytes 20 to 59 inside the stream, so inflating fails.
  const auto damageStream = [](PackageFixtureEntryRef entry) {
    ByteList bad = test::CompressLevel9(entry.bytes);
    for (std::size_t i = 20; i < 60; ++i) bad[i] ^= 0x5A;
    entry.data = bad;
  };
  // Keeps only the first half of a fresh stream, so inflating ends early.
  const auto cutStream = [](PackageFixtureEntryRef entry) {
    const ByteList packed = test::CompressLevel9(entry.bytes);
    entry.data = ByteList(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packed.size() / 2));
  };
  const auto badSize = [](PackageFixtureEntryRef entry) { entry.storedSize = -7; };
  // Asks for one byte more than the stream gives.
  const auto longer = [](PackageFixtureEntryRef entry) {
    entry.unpackedSize = static_cast<std::int32_t>(entry.bytes.size()) + 1;
  };
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::function<void(PackageFixtureEntryRef)>>> faults;
    const char* message;
  };
  // Faults are listed out of file order, so the reported fault must be chosen by file position. In
  // the third case stream 12 comes before the bad size at 25, and in the fourth the bad size at 6
  // comes before stream 12.
  const std::vector<Case> cases = {
      {"damaged streams", {{30, damageStream}, {4, damageStream}, {17, cutStream}},
       "Package entry \"4.kmp\" is damaged: ZLib uncompress error."},
      {"a short stream before a damaged one", {{9, longer}, {10, damageStream}},
       "Package entry \"9.kmp\" is damaged: ZLib uncompress error."},
      {"a damaged stream before a bad size", {{25, badSize}, {12, cutStream}},
       "Package entry \"12.kmp\" is damaged: ZLib uncompress error."},
      {"a bad size before a damaged stream", {{6, badSize}, {12, cutStream}},
       "Invalid size of package entry \"6.kmp\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(LoadNames({"a.kmp"}), 0);
    PackageWriter writer;
    for (int i = 0; i < 32; ++i) writer.AddCompressed(std::to_string(i) + ".kmp", Filler(120000 + 977 * i, i));
    // Damage goes through the writer's entry list before the file is built, so the table and data
    // are written already damaged.
    for (const auto& [entry, damage] : c.faults) damage(writer.Entries()[static_cast<std::size_t>(entry)]);
    boxes_.clear();
    EXPECT_EQ(Load(writer), -1);
    EXPECT_TRUE(package.packageEntries.empty());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].second, std::string("Internal error: -1\r\n") + c.message);
  }
}

TEST_F(PackageTest, OldLayoutWithTooManyEntriesIsRefused) {
  PackageWriter writer(PackageLayout::kOld);
  writer.AddStored("a", BytesOf("x"));
  // An upper bound far past the one entry written is refused as a bad count in the old layout too.
  writer.SetUpperBound(99999);
  EXPECT_EQ(Load(writer), -1);
  EXPECT_EQ(boxes_.at(0).second, "Internal error: -1\r\nInvalid package entry count.");
}

// Every cut of a package and every damaged byte either parses or raises -1; none
// overruns (the sanitizers watch) and no cut passes as a whole package.
TEST(PackageParse, CutsAndDamagedBytesNeverCrash) {
  for (const PackageLayout layout : {PackageLayout::kOld, PackageLayout::kCounted, PackageLayout::kCurrent}) {
    // The name width of 12 must be passed to PackageParse as well for the old layout.
    PackageWriter writer(layout, 12);
    writer.AddCompressed("INTRO.kst", Filler(300, 4));
    writer.AddEmpty("e");
    writer.AddStored("0.kso", Filler(20, 5));
    const ByteList file = writer.Build();
    // Every proper prefix of the file, the empty one included, must throw rather than read past
    // its end or pass as a whole package.
    for (std::size_t cut = 0; cut < file.size(); ++cut) {
      EXPECT_THROW(PackageParse(file.data(), cut, 12), KivError) << "cut at " << cut;
    }
    EXPECT_EQ(PackageParse(file.data(), file.size(), 12).size(), 3u);
    // Each byte is flipped in turn: a parse may still succeed, but any failure must be KivError
    // number -1.
    for (std::size_t i = 0; i < file.size(); ++i) {
      ByteList damaged = file;
      damaged[i] ^= 0xFF;
      try {
        PackageParse(damaged.data(), damaged.size(), 12);
      } catch (const KivError& error) {
        EXPECT_EQ(error.Number(), -1);
      }
    }
  }
}

}  // namespace
}  // namespace kiv
