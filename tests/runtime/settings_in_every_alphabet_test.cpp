// Main.SaveSetting and Main.LoadSetting in the running sample game, with
// sections, keys and values in Cyrillic, Greek and CJK letters: each reads back
// as it was saved and none takes another's place, while a settings file written
// in Windows-1252 before reads as it did.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "running_sample_game.h"

namespace kiv::test {
namespace {

class SettingsInEveryAlphabetTest : public RunningSampleGameTest {
 protected:
  void SetUp() override {
    RunningSampleGameTest::SetUp();
    StartWithVaultUnloaded();
  }

  std::string SettingsPath() const { return dir.Path() + "/Kiv/Games/Game/SETTINGS.INI"; }

  std::string SettingsBytes() const {
    const ByteList bytes = ReadTestFile(SettingsPath());
    return std::string(bytes.begin(), bytes.end());
  }

  void Save(const std::u16string& section, const std::u16string& key, const std::u16string& value) {
    RunOnTown(u"Main.SaveSetting(\"" + section + u"\", \"" + key + u"\", \"" + value + u"\")");
    EXPECT_EQ(LastRunError(), "") << Utf16ToUtf8(section + u"/" + key);
  }

  Variant Load(const std::u16string& section, const std::u16string& key) {
    return RunOnTown(u"Return(Main.LoadSetting(\"" + section + u"\", \"" + key + u"\", \"none\"))");
  }
};

TEST_F(SettingsInEveryAlphabetTest, NamesAndValuesReadBackAsSaved) {
  std::filesystem::create_directories(dir.Path() + "/Kiv/Games/Game");
  WriteTestFile(SettingsPath(), std::string("[R\xE9glages]\r\n\xC9"
                                            "cran=7\r\n"));
  // Letters that Windows-1252 holds keep the file in that code page.
  Save(u"Škoda", u"Œuvre", u"8");
  EXPECT_EQ(SettingsBytes(), "[R\xE9glages]\r\n\xC9"
                             "cran=7\r\n[\x8Akoda]\r\n\x8Cuvre=8\r\n");

  struct Case {
    std::u16string section, key, value, read;
  };
  const Case cases[] = {
      {u"s", u"Жук", u"1", u"1"},
      {u"s", u"Лев", u"2", u"2"},
      {u"Жук", u"Лев", u"Жук и Лев", u"Жук и Лев"},
      {u"Лев", u"Жук", u"  'Зелёный'  ", u"Зелёный"},  // trimmed and unquoted, as before
      {u"Ζώα", u"Λέων", u"Λέων", u"Λέων"},
      {u"Ζώα", u"Όνομα", u"Ωμέγα ", u"Ωμέγα"},
      {u"設定", u"名前", u"東京", u"東京"},
      {u"設定", u"町", u"' 大阪 '", u" 大阪 "},
  };
  for (const Case& c : cases) Save(c.section, c.key, c.value);
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.section + u"/" + c.key));
    EXPECT_EQ(Load(c.section, c.key), Variant::Text(c.read));
  }
  EXPECT_EQ(Load(u"S", u"ЖУК"), Variant::Text(u"1"));
  EXPECT_EQ(Load(u"ζώα", u"ΛΈΩΝ"), Variant::Text(u"Λέων"));
  EXPECT_EQ(Load(u"s", u"Волк"), Variant::Text(u"none"));
  EXPECT_EQ(Load(u"Réglages", u"ÉCRAN"), Variant::Text(u"7"));
  EXPECT_EQ(Load(u"škoda", u"œuvre"), Variant::Text(u"8"));
  // The file now says it is UTF-8.
  EXPECT_EQ(SettingsBytes().substr(0, 3), "\xEF\xBB\xBF");
}

}  // namespace
}  // namespace kiv::test
