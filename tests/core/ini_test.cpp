/*
 * Checks the INI routines against files written into a temporary folder: reading whole numbers and
 * texts, finding a key as distinct from reading it with a default, and writing a key in place.
 * Sections and keys are matched without regard to case, a missing file reads the same as a missing
 * key, and read values are limited to 65525 UTF-16 units. Writing changes only the line of its key
 * and keeps every other byte of the file.
 */
#include "core/ini.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace kiv {
namespace {

// Gives the file's raw bytes as a string so that line ends can be compared exactly.
std::string FileText(const std::string& path) {
  const ByteList bytes = test::ReadTestFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// A number is read from the leading digits of the value, so "12abc" gives 12, and a value without
// digits or an empty value gives 0 rather than the default. Spaces around '=' are trimmed, so "
// -1" gives -1, and double quotes around "7" are removed. The default is returned only when the
// key, section or file is missing.
TEST(IniReadInt, ReadsTheLeadingNumberOrTheDefault) {
  test::TempDir dir;
  const std::string path = dir.File("SETTINGS.INI");
  test::WriteTestFile(path, std::string("[Video]\r\n"
                                        "Number=12\r\n"
                                        "Mixed=12abc\r\n"
                                        "Letters=abc\r\n"
                                        "Empty=\r\n"
                                        "Negative = -1\r\n"
                                        "Quoted=\"7\"\r\n"
                                        "Spaced=' 7'\r\n"));
  const struct {
    const char* key;
    std::int32_t defaultValue;
    std::int32_t expected;
  } cases[] = {
      {"Number", 5, 12}, {"Mixed", 5, 12}, {"Letters", 5, 0},   {"Empty", 5, 0},   {"Negative", 5, -1},
      {"Quoted", 5, 7},  {"Spaced", 5, 0}, {"Missing", -1, -1}, {"Missing", 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IniReadInt(path, "video", c.key, c.defaultValue), c.expected) << c.key;
  EXPECT_EQ(IniReadInt(path, "Audio", "Number", -1), -1);
  EXPECT_EQ(IniReadInt(dir.File("missing.ini"), "Video", "Number", -1), -1);
}

TEST(IniReadString, MissingFileGivesTheDefaultUnchanged) {
  test::TempDir dir;
  EXPECT_EQ(IniReadString(dir.File("missing.ini"), "Main Menu", "Title", "  \"Default\"  "),
            "  \"Default\"  ");
}

// The cut counts UTF-16 units. Each Ж is two UTF-8 bytes but one unit, so 40000 of them are kept
// whole, while 80000 are cut to 65525 characters, which is 131050 bytes. 32763 faces make 65526
// units, and since the last whole face ends at unit 65524, 32762 faces are kept.
TEST(IniReadString, LongValueIsCutTo65525Characters) {
  test::TempDir dir;
  const std::string path = dir.File("DATA.INI");
  const std::string value(70000, 'x');
  test::WriteTestFile(path, "[S]\r\nk=" + value + "\r\n");
  EXPECT_EQ(IniReadString(path, "S", "k", ""), value.substr(0, 65525));
  // The cut counts characters, not the bytes of a UTF-8 file.
  std::string letters;
  for (int i = 0; i < 40000; ++i) letters += "Ж";
  test::WriteTestFile(path, "\xEF\xBB\xBF[S]\r\nk=" + letters + "\r\n");
  EXPECT_EQ(IniReadString(path, "S", "k", ""), letters);
  test::WriteTestFile(path, "\xEF\xBB\xBF[S]\r\nk=" + letters + letters + "\r\n");
  EXPECT_EQ(IniReadString(path, "S", "k", ""), (letters + letters).substr(0, 2 * 65525));
  // A character of two UTF-16 units is not split: the 65525th unit would be
  // the first half of a face.
  std::string faces;
  for (int i = 0; i < 32763; ++i) faces += "\U0001F600";
  test::WriteTestFile(path, "\xEF\xBB\xBF[S]\r\nk=" + faces + "\r\n");
  EXPECT_EQ(IniReadString(path, "S", "k", ""), faces.substr(0, 4 * 32762));
}

// IniFindString returns nullopt for a missing key, section or file, but returns "" for a key
// present with an empty value.
TEST(IniFindString, TellsAMissingKeyFromAnEmptyValue) {
  test::TempDir dir;
  const std::string path = dir.File("SETTINGS.INI");
  test::WriteTestFile(path, "[S]\r\nEmpty=\r\nk=v\r\n");
  EXPECT_EQ(IniFindString(path, "s", "K"), "v");
  EXPECT_EQ(IniFindString(path, "S", "Empty"), "");
  EXPECT_EQ(IniFindString(path, "S", "Missing"), std::nullopt);
  EXPECT_EQ(IniFindString(path, "T", "k"), std::nullopt);
  EXPECT_EQ(IniFindString(dir.File("missing.ini"), "S", "k"), std::nullopt);
  // The value buffer holds a default as it holds a value.
  EXPECT_EQ(IniReadString(path, "S", "Missing", std::string(70000, 'x')), std::string(65525, 'x'));
  // A lone high surrogate at index 65524, the 65525th unit, is dropped together with everything
  // after it.
  const std::u16string halfAtTheCut = std::u16string(65524, u'x') + char16_t{0xD83D} + u"y";
  EXPECT_EQ(IniValueBufferText(halfAtTheCut), std::u16string(65524, u'x'));
  EXPECT_EQ(IniValueBufferText(u"short"), u"short");
}

TEST(IniWriteString, KeepsEveryOtherLineByteForByte) {
  test::TempDir dir;
  const std::string path = dir.File("SETTINGS.INI");
  const std::string before =
      "; settings of the player\r\n"
      "[Render]\r\n"
      "  Width = 640   ; odd spacing kept\r\n"
      "Height=480\r\n"
      "\r\n"
      "[Sound]\n"
      "; LF line ends here\n"
      "Volume=50\n";
  test::WriteTestFile(path, before);

  // Matching ignores case but keeps the spelling already in the file, so "height" replaces the
  // Height=480 line as "Height=768". A new key goes at the end of its section and a new section at
  // the end of the file, and both are written with CRLF even within the LF section.
  IniWriteString(path, "render", "height", "768");
  IniWriteString(path, "Render", "Depth", "32");
  IniWriteString(path, "Sound", "Music", "-1");
  IniWriteString(path, "Voice", "Name", "Ann");

  EXPECT_EQ(FileText(path),
            "; settings of the player\r\n"
            "[Render]\r\n"
            "  Width = 640   ; odd spacing kept\r\n"
            "Height=768\r\n"
            "Depth=32\r\n"
            "\r\n"
            "[Sound]\n"
            "; LF line ends here\n"
            "Volume=50\n"
            "Music=-1\r\n"
            "[Voice]\r\n"
            "Name=Ann\r\n");
  EXPECT_EQ(IniReadInt(path, "Render", "Height", 0), 768);
  // The value runs from after '=' to the end of the line with the leading spaces dropped, so the
  // ';' text after it remains part of the value.
  EXPECT_EQ(IniReadString(path, "Render", "Width", ""), "640   ; odd spacing kept");
  EXPECT_EQ(IniReadInt(path, "Sound", "Music", 0), -1);
}

TEST(IniWriteString, CreatesAMissingFile) {
  test::TempDir dir;
  const std::string path = dir.File("game.ini");
  // A missing file is created holding only the section header and the key, each ended by CRLF.
  IniWriteString(path, "Game", "ID", "1234");
  EXPECT_EQ(FileText(path), "[Game]\r\nID=1234\r\n");
}

}  // namespace
}  // namespace kiv
