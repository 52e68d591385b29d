/*
 * Tests the INI-style profile code at the text level: FindProfileValue reads a value,
 * ParseProfileInt reads a leading number, SetProfileValue returns the edited text and
 * ProfileNamesReadBack checks names. The file-level ReadProfileString, ReadProfileInt and
 * WriteProfileString are then tested on a temporary folder. Each write test reads its value back
 * with FindProfileValue, so the writer and the reader are held to the same rules. Text is taken as
 * Windows-1252 unless it begins with the UTF-8 byte-order mark. Writing a name or value beyond
 * Windows-1252 turns the whole text into UTF-8.
 */
#include "platform/os/private_profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace kiv::os {
namespace {

// One reader case. An expected std::nullopt means the key must not be found, and name labels a
// failure.
struct ReadCase {
  const char* name;
  std::string text;
  std::string section;
  std::string key;
  std::optional<std::string> expected;
};

TEST(PrivateProfile, FindsValuesLikeTheWindowsProfileRead) {
  // The table pins the reader's rules. Section and key names match in any letter case. Only the
  // first matching section is searched, and within it the first matching key wins. Blanks are
  // trimmed from both sides of the key and the value, and then one matching pair of quotes is
  // removed. A line starting with ';' is a comment. A line without '=', or a header without ']',
  // is skipped.
  const ReadCase cases[] = {
      {"plain CR LF", "[Main]\r\nKey=Value\r\n", "Main", "Key", "Value"},
      {"names ignore case", "[MAIN MENU]\nvideo width=640\n", "Main Menu", "Video Width", "640"},
      {"Windows-1252 letters ignore case",
       "[Men\xFC]\nGr\xF6\xDF"
       "e=\xC4rger\n",
       "MENÜ", "GRÖßE", "Ärger"},
      {"first duplicate key wins", "[S]\nk=1\nk=2\n", "S", "k", "1"},
      {"first duplicate section wins", "[S]\na=1\n[T]\nb=2\n[s]\na=3\n", "S", "a", "1"},
      {"later duplicate section is not searched", "[S]\na=1\n[s]\nc=4\n", "S", "c", std::nullopt},
      {"blanks around key and value", "[S]\n \t k \t=  v  w \t\r\n", "S", "k", "v  w"},
      {"blanks inside the header", "  [ S ]  \nk=1\n", "S", "k", "1"},
      {"double quotes", "[S]\nk=\"q\"\n", "S", "k", "q"},
      {"single quotes", "[S]\nk='q'\n", "S", "k", "q"},
      {"quotes after trimming", "[S]\nk=  'quoted'  \n", "S", "k", "quoted"},
      {"blanks inside quotes kept", "[S]\nk=\" a \"\n", "S", "k", " a "},
      {"only one pair of quotes", "[S]\nk=\"\"x\"\"\n", "S", "k", "\"x\""},
      {"unmatched quotes kept", "[S]\nk=\"a'\n", "S", "k", "\"a'"},
      {"a lone quote kept", "[S]\nk=\"\n", "S", "k", "\""},
      {"empty quotes", "[S]\nk=\"\"\n", "S", "k", ""},
      {"empty value", "[S]\nk=\n", "S", "k", ""},
      {"value holding '='", "[S]\nk=a=b\n", "S", "k", "a=b"},
      {"last line without line end", "[S]\r\nk=v", "S", "k", "v"},
      {"comment line is no key", "[S]\n;k=1\nk=2\n", "S", "k", "2"},
      {"only a comment", "[S]\n; k=1\n", "S", "k", std::nullopt},
      {"line without '=' is no key", "[S]\nk\n", "S", "k", std::nullopt},
      {"header without ']' is no section", "[S\nk=1\n", "S", "k", std::nullopt},
      {"key in another section", "[A]\nk=1\n[B]\n", "B", "k", std::nullopt},
      {"key before any section", "k=1\n[S]\n", "S", "k", std::nullopt},
      {"missing section", "[A]\nk=1\n", "B", "k", std::nullopt},
      {"missing key", "[A]\nk=1\n", "A", "j", std::nullopt},
      {"empty text", "", "A", "k", std::nullopt},
  };
  for (const ReadCase& c : cases) {
    // The case name is printed so a failure shows which row broke.
    EXPECT_EQ(FindProfileValue(c.text, c.section, c.key), c.expected) << c.name;
  }
}

// An optional '-' must be followed directly by digits. Reading stops at the first non-digit, so
// "12abc" gives 12. "- 3" and "--3" give 0 because no digit follows the sign.
TEST(PrivateProfile, ParsesLeadingInteger) {
  const struct {
    const char* value;
    std::int32_t expected;
  } cases[] = {
      {"12", 12},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"-5", -5},
      {"-", 0},
      {"--3", 0},
      {"- 3", 0},
      {"007", 7},
      {"3 4", 3},
      {"-2147483648", -2147483647 - 1},
      {"2147483647", 2147483647},
  };
  // -2147483647 - 1 is written that way because the literal 2147483648 does not fit an int32,
  // which keeps the lowest value exact.
  for (const auto& c : cases) EXPECT_EQ(ParseProfileInt(c.value), c.expected) << c.value;
}

// before and after are whole texts, compared byte for byte.
struct WriteCase {
  const char* name;
  std::string before;
  std::string section;
  std::string key;
  std::string value;
  std::string after;
};

TEST(PrivateProfile, WriteChangesOnlyTheKeysLine) {
  // A replaced line is rewritten as the file's own key spelling, '=', the new value and the line's
  // own ending, so "  K = 1 \n" becomes "K=9\n". Added lines always end in CR LF. They go after
  // the section's last non-blank line, including a comment. A last line with no ending first gets
  // CR LF, so "[A]\nx=1" becomes "[A]\nx=1\r\nk=9\r\n".
  const WriteCase cases[] = {
      {"replace, comments kept", "; top\r\n[S]\r\n; about k\r\nk=1\r\nother = 2 ;x\r\n\r\n",  //
       "S", "k", "9", "; top\r\n[S]\r\n; about k\r\nk=9\r\nother = 2 ;x\r\n\r\n"},
      {"replace keeps the file's key name and line end", "[S]\n  K = 1 \nz=2\n", "s", "k", "9",
       "[S]\nK=9\nz=2\n"},
      {"replace only the first duplicate", "[S]\nk=1\nk=2\n", "S", "k", "9", "[S]\nk=9\nk=2\n"},
      {"replace in the first duplicate section", "[S]\nk=1\n[S]\nk=2\n", "S", "k", "9",
       "[S]\nk=9\n[S]\nk=2\n"},
      {"add before the section's trailing blank lines", "[A]\r\nx=1\r\n\r\n\r\n[B]\r\ny=2\r\n", "A", "k", "9",
       "[A]\r\nx=1\r\nk=9\r\n\r\n\r\n[B]\r\ny=2\r\n"},
      {"add after a trailing comment", "[A]\nx=1\n; end\n", "A", "k", "9", "[A]\nx=1\n; end\nk=9\r\n"},
      {"add to an empty section", "[A]\n\n[B]\n", "A", "k", "9", "[A]\nk=9\r\n\n[B]\n"},
      {"add to the first duplicate section", "[A]\nx=1\n[A]\ny=2\n", "a", "k", "9",
       "[A]\nx=1\nk=9\r\n[A]\ny=2\n"},
      {"add after a last line without line end", "[A]\nx=1", "A", "k", "9", "[A]\nx=1\r\nk=9\r\n"},
      {"new section at the end", "[A]\r\nx=1\r\n", "B", "k", "9", "[A]\r\nx=1\r\n[B]\r\nk=9\r\n"},
      {"new section after a last line without line end", "[A]\nx=1", "B", "k", "9",
       "[A]\nx=1\r\n[B]\r\nk=9\r\n"},
      {"new file", "", "S", "k", "v", "[S]\r\nk=v\r\n"},
      {"Windows-1252 letters stay Windows-1252", "[S]\n\xE9=1\n", "S", "É", "ÿ€", "[S]\n\xE9=\xFF\x80\n"},
  };
  for (const WriteCase& c : cases) {
    // Every case here must succeed. value() throws on std::nullopt, which fails the test.
    const std::string after = SetProfileValue(c.before, c.section, c.key, c.value).value();
    EXPECT_EQ(after, c.after) << c.name;
    // The written value must read back unchanged.
    EXPECT_EQ(FindProfileValue(after, c.section, c.key), c.value) << c.name;
  }
}

// The check agrees with the reader: exactly the names it accepts are found
// again after a write, into an empty file and beside other sections.
TEST(PrivateProfile, NamesThatReadBackAreExactlyThoseTheCheckAccepts) {
  struct Case {
    std::string section, key;
    bool readsBack;
  };
  // A key starting with ';' would read as a comment, and one holding '=' would split at it. A ']'
  // in a section closes the header early. Leading or trailing blanks are trimmed by the reader, so
  // those names never match. A '[' or ';' inside a key, or '=' in a section, is harmless.
  const Case cases[] = {
      {"Game", "Level", true},       {"Game", "Le;vel", true},     {"Game", "Le[vel]", true},
      {"[Game", "Level", true},      {"Ga=me", "Level", true},     {"Game", "", true},
      {"", "Level", true},           {"Game", "In side", true},    {"Game", ";Level", false},
      {"Game", "[Level", false},     {"Game", "Le=vel", false},    {"Ga]me", "Level", false},
      {" Game", "Level", false},     {"Game\t", "Level", false},   {"Game", " Level", false},
      {"Game", "Level\v", false},    {"Game", "Le\nvel", false},   {"Ga\rme", "Level", false},
  };
  for (const Case& c : cases) {
    // The failure label shows section and key as a header and key would appear.
    const std::string trace = "[" + c.section + "] " + c.key;
    EXPECT_EQ(ProfileNamesReadBack(c.section, c.key), c.readsBack) << trace;
    // A value with a ']' turns a key line that starts with '[' into a header.
    for (const std::string& before : {std::string(), std::string("[Other]\r\nk=1\r\n[Game]\r\nx=2\r\n")}) {
      // Each name is written into an empty text and into one where Game follows another section.
      const std::string after = SetProfileValue(before, c.section, c.key, "v]").value();
      if (c.readsBack) {
        EXPECT_EQ(FindProfileValue(after, c.section, c.key), "v]") << trace;
        // The write must not disturb the section Other when it exists.
        EXPECT_EQ(FindProfileValue(after, "Other", "k"), before.empty() ? std::nullopt : std::optional<std::string>("1"))
            << trace;
      } else if ((c.section + c.key).find_first_of("\r\n]") == std::string::npos) {
        // Line breaks would write lines of their own, and a ']' in a section
        // ends it for readers that stop at the first: both are refused anyway.
        EXPECT_NE(FindProfileValue(after, c.section, c.key), "v]") << trace;
      }
    }
  }
}

// Names and values beyond Windows-1252 turn the whole file into UTF-8 behind
// its byte-order mark: the file's other lines keep their letters, every name
// reads back as given and finds its own value only, in any letter case, and
// values are trimmed and unquoted as in a Windows-1252 file.
TEST(PrivateProfile, LettersBeyondWindows1252ReadBackFromAUtf8File) {
  // This is the UTF-8 byte-order mark, which marks a text as UTF-8.
  const std::string mark = "\xEF\xBB\xBF";
  // These are Windows-1252 bytes, and the next line expects the same letters re-encoded as UTF-8.
  const std::string old = "; r\xE9glages\r\n[Jeu]\r\nNom=\xC9lo\xEFse\r\n";
  std::string text = SetProfileValue(old, "Жук", "Имя", "Жук").value();
  // The first name beyond Windows-1252 adds the mark and re-encodes every existing line. The new
  // section is then appended with CR LF.
  EXPECT_EQ(text, mark + "; réglages\r\n[Jeu]\r\nNom=Éloïse\r\n[Жук]\r\nИмя=Жук\r\n");
  struct Case {
    std::string section, key, value, read;
  };
  // read is the value after trimming and removing one pair of quotes, the same rules as in a
  // Windows-1252 file.
  const Case cases[] = {
      {"Лев", "Имя", "Лев", "Лев"},
      {"Ζώα", "Όνομα", "  'Λέων'  ", "Λέων"},
      {"設定", "名前", "\"  東京  \"", "  東京  "},
      {"Жук", "Ключ", "Ωμέγα", "Ωμέγα"},
      {"Жук", "Цвет", "  Зелёный ", "Зелёный"},
      {"Jeu", "Rang", "Ærø", "Ærø"},
  };
  for (const Case& c : cases) text = SetProfileValue(text, c.section, c.key, c.value).value();
  ASSERT_EQ(text.substr(0, mark.size()), mark);
  EXPECT_EQ(FindProfileValue(text, "Жук", "Имя"), "Жук");
  // Cyrillic names match in any letter case too.
  EXPECT_EQ(FindProfileValue(text, "ЖУК", "имя"), "Жук");
  // Лев is a section name, not a key of Жук, so a name finds only its own value.
  EXPECT_EQ(FindProfileValue(text, "жук", "Лев"), std::nullopt);
  EXPECT_EQ(FindProfileValue(text, "JEU", "nom"), "Éloïse");
  for (const Case& c : cases) EXPECT_EQ(FindProfileValue(text, c.section, c.key), c.read) << c.section << c.key;
  // Greek names with accents also match across letter case.
  EXPECT_EQ(FindProfileValue(text, "ζώα", "ΌΝΟΜΑ"), "Λέων");
  // A text that Windows-1252 holds is written in its own letters into a UTF-8 file.
  text = SetProfileValue(text, "Jeu", "Nom", "Zoë").value();
  EXPECT_NE(text.find("Nom=Zoë\r\n"), std::string::npos);
  EXPECT_EQ(FindProfileValue(text, "Jeu", "Nom"), "Zoë");
  // A file that begins without the mark is Windows-1252, whatever its bytes.
  EXPECT_EQ(FindProfileValue("[S]\r\nk=\xD0\x96\r\n", "S", "k"), "Ð\u2013");
}

// The default comes back exactly as given, with no trimming or unquoting. Reading never creates
// the file.
TEST(PrivateProfileFile, MissingFileReadsDefaults) {
  test::TempDir dir;
  const std::string path = dir.File("none.ini");
  EXPECT_EQ(ReadProfileString(path, "S", "k", "  default ''"), "  default ''");
  EXPECT_EQ(ReadProfileInt(path, "S", "k", -1), -1);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(PrivateProfileFile, WriteCreatesFileAndLeavesNoTemporaryFile) {
  test::TempDir dir;
  const std::string path = dir.File("SETTINGS.INI");
  // The first write creates the file, and later writes edit it in place.
  ASSERT_TRUE(WriteProfileString(path, "Render", "Width", "1024"));
  ASSERT_TRUE(WriteProfileString(path, "Render", "Height", "768"));
  // The lowercase key replaces the Width line, and the file keeps its own spelling of the key.
  ASSERT_TRUE(WriteProfileString(path, "Render", "width", "800"));
  const auto bytes = test::ReadTestFile(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "[Render]\r\nWidth=800\r\nHeight=768\r\n");
  EXPECT_EQ(ReadProfileInt(path, "RENDER", "WIDTH", 0), 800);
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++entries;
  // No temporary file remains beside the settings file.
  EXPECT_EQ(entries, 1);
}

TEST(PrivateProfileFile, WriteRefusesAPathItCannotRead) {
  test::TempDir dir;
  const std::string folder = dir.File("a folder");
  std::filesystem::create_directory(folder);
  // A folder cannot be read as a profile, so the write is refused, the folder stays and a read
  // gives the default.
  EXPECT_FALSE(WriteProfileString(folder, "S", "k", "v"));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(ReadProfileString(folder, "S", "k", "d"), "d");
}

}  // namespace
}  // namespace kiv::os
