// Axis values, the equality that collections search with, and the game's
// keys in SETTINGS.INI.
#include "commands/value_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/error.h"
#include "script/script_value_ops.h"
#include "core/folders.h"
#include "core/text_encoding.h"
#include "state/project_settings_block.h"
#include "support/temp_dir.h"

namespace kiv {
namespace {

// Flags are numbered from 1, so flag 28 is stored at index 27, and a flag that is on is stored as
// -1 rather than 1.
void SetFlag(std::size_t number, bool on) { storedProjectSettings.flags[number - 1] = on ? -1 : 0; }

// storedProjectSettings is global, so it is reset both before and after each test; otherwise a
// flag set by one test would change the results of the next.
class ProjectFlags : public ::testing::Test {
 protected:
  void SetUp() override { storedProjectSettings.Reset(); }
  void TearDown() override { storedProjectSettings.Reset(); }
};

using AxisValues = ProjectFlags;

// Flag 28 picks between whole and fractional axis values. With the flag on, an assigned value is
// rounded and clamped to -1..1 and reads back as a Long: 0.6 gives 1, -7 gives -1, 0.4 gives 0 and
// the text "1" gives 1. With the flag off, the value is clamped as a Single: 2.5 gives 1.0f, while
// 0.6 stays 0.6f.
TEST_F(AxisValues, WholeValuesOrSinglesBetweenMinusOneAndOne) {
  struct Case {
    bool whole;
    Variant assigned;
    float stored;
    Variant reads;
  };
  const Case cases[] = {
      {true, Variant::Double(0.6), 1.0f, Variant::Long(1)},
      {true, Variant::Long(-7), -1.0f, Variant::Long(-1)},
      {true, Variant::Double(0.4), 0.0f, Variant::Long(0)},
      {true, Variant::Text(u"1"), 1.0f, Variant::Long(1)},
      {false, Variant::Double(0.6), 0.6f, Variant::Single(0.6f)},
      {false, Variant::Double(2.5), 1.0f, Variant::Single(1.0f)},
      {false, Variant::Long(-3), -1.0f, Variant::Single(-1.0f)},
  };
  for (const Case& c : cases) {
    SetFlag(28, c.whole);
    // The axis starts at 0.5, which no case expects, so an assignment that stored nothing would
    // fail the stored check.
    float axis = 0.5f;
    ScriptValue result;
    // With true the last argument is assigned to the axis; with false, on the next call, the axis
    // is read into result and the last argument is unused.
    AxisValueProperty(axis, result, true, c.assigned);
    EXPECT_EQ(axis, c.stored) << c.whole << " " << Utf16ToUtf8(VarToTextLenient(c.assigned));
    AxisValueProperty(axis, result, false, Variant());
    EXPECT_EQ(result.value, c.reads);
    // A value read from an axis carries a mapIndex of -1.
    EXPECT_EQ(result.mapIndex, -1);
  }
  // Beyond the Single range the assignment overflows and the axis stays.
  SetFlag(28, false);
  // Plus or minus 1e300 lies outside the Single range, so the call throws KivError before anything
  // is stored and the axis keeps 0.5.
  for (const double beyond : {1e300, -1e300}) {
    float kept = 0.5f;
    ScriptValue ignored;
    EXPECT_THROW(AxisValueProperty(kept, ignored, true, Variant::Double(beyond)), KivError);
    EXPECT_EQ(kept, 0.5f);
  }
  // A stored fraction reads whole with the setting on.
  SetFlag(28, true);
  // The -0.7 is placed directly into the float without an assignment, so rounding to -1 here shows
  // that the whole setting also applies when the value is read.
  float axis = -0.7f;
  ScriptValue result;
  AxisValueProperty(axis, result, false, Variant());
  EXPECT_EQ(result.value, Variant::Long(-1));
}

using ValuesEqual = ProjectFlags;

// Flag 23 is the loose setting. Each pair is compared once with the flag off, expecting the strict
// column, and once with it on, expecting the loose column. Only loose mode compares texts as
// numbers ("5" and "5.0") or ignores case and spaces ("Key" and " key "). In both modes Empty
// equals 0 and "", Long 1 does not equal Boolean true, Null never equals Null, and an empty array
// does not equal 0.
TEST_F(ValuesEqual, TextsNumbersAndTheLooseSetting) {
  struct Case {
    Variant a;
    Variant b;
    bool strict;
    bool loose;
  };
  const Case cases[] = {
      {Variant::Text(u"5"), Variant::Long(5), true, true},
      {Variant::Long(5), Variant::Double(5.0), true, true},
      {Variant::Text(u"5"), Variant::Text(u"5.0"), false, true},
      {Variant::Text(u"Key"), Variant::Text(u" key "), false, true},
      {Variant::Text(u"Key"), Variant::Text(u"Key"), true, true},
      {Variant::Text(u"abc"), Variant::Long(5), false, false},
      {Variant::Text(u"5"), Variant::Text(u"6"), false, false},
      {Variant(), Variant::Long(0), true, true},
      {Variant::Text(u""), Variant(), true, true},
      {Variant::Long(1), Variant::Boolean(true), false, false},
      {VarNull(), VarNull(), false, false},
      {Variant::Array(kVarVariant, {}), Variant::Long(0), false, false},
  };
  for (const Case& c : cases) {
    for (const bool loose : {false, true}) {
      SetFlag(23, loose);
      EXPECT_EQ(ScriptValuesEqual(c.a, c.b), loose ? c.loose : c.strict)
          << Utf16ToUtf8(VarToTextLenient(c.a)) << " = " << Utf16ToUtf8(VarToTextLenient(c.b)) << " loose " << loose;
    }
  }
}

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    // The third argument 1 replaces any XDG_DATA_HOME already set, and TearDown removes it again.
    setenv("XDG_DATA_HOME", dir_.Path().c_str(), 1);
    gameFolder = dir_.Path() + "/Game";
  }
  void TearDown() override { unsetenv("XDG_DATA_HOME"); }

  std::string Path() const { return JoinPath(GetUserGameFolder(), "SETTINGS.INI"); }
  // A missing file reads as "", so the before and after comparisons still work when no file was
  // written.
  std::string File() const {
    if (!FileExists(Path())) return "";
    const ByteList bytes = test::ReadTestFile(Path());
    return std::string(bytes.begin(), bytes.end());
  }

  test::TempDir dir_;
};

// Saving adds keys to the Game section while the existing Render line stays readable, and a key
// that is absent gives back the default text unchanged.
TEST_F(Settings, RoundTripKeepsOtherLinesAndAMissingKeyGivesTheDefault) {
  test::WriteTestFile(Path(), "[Render]\r\nWidth=800\r\n");
  EXPECT_EQ(ScriptLoadSetting(u"Game", u"Level", u"none"), u"none");
  ScriptSaveSetting(u"Game", u"Level", u"3");
  ScriptSaveSetting(u"Game", u"Name", u"Ana\u00efs");
  EXPECT_EQ(ScriptLoadSetting(u"Game", u"Level", u"none"), u"3");
  EXPECT_EQ(ScriptLoadSetting(u"Game", u"Name", u""), u"Ana\u00efs");
  EXPECT_EQ(ScriptLoadSetting(u"Render", u"Width", u"0"), u"800");
  ScriptSaveSetting(u"Render", u"Width", u"1024");  // scripts may change the player's own keys
  EXPECT_EQ(ScriptLoadSetting(u"Render", u"Width", u"0"), u"1024");
  EXPECT_EQ(ScriptLoadSetting(u"Game", u"Missing", u"default"), u"default");
}

// Each refused case must throw KivError numbered kErrData and leave the file byte for byte as it
// was. The cases cover a line break in the value, section or key, an '=' in a key, a ']' in a
// section, names that start with ';' or '[' or have spaces or tabs around them, and a lone
// surrogate.
TEST_F(Settings, TextsThatWouldWriteOtherKeysAreRefusedAndTheFileStays) {
  test::WriteTestFile(Path(), "[Render]\r\nWidth=800\r\n");
  const std::string before = File();
  struct Case {
    std::u16string section, key, value;
  };
  const Case refused[] = {
      {u"Game", u"Level", u"3\r\n[Render]\r\nWidth=1"},
      {u"Game", u"Level", u"3\nWidth=1"},
      {u"Game\r", u"Level", u"3"},
      {u"Game", u"Le\nvel", u"3"},
      {u"Game", u"Width=1", u"3"},
      {u"Render]", u"Width", u"3"},
      // names the reader would not find again
      {u"Game", u";Level", u"3"},
      {u"Game", u"[Level", u"3]"},
      {u" Game", u"Level", u"3"},
      {u"Game", u"Level\t", u"3"},
      // half of a surrogate pair has no character of its own to store
      {u"Game", std::u16string(1, static_cast<char16_t>(0xD800)), u"3"},
      {u"Game", u"Level", u"3" + std::u16string(1, static_cast<char16_t>(0xDC00))},
  };
  for (const Case& c : refused) {
    try {
      ScriptSaveSetting(c.section, c.key, c.value);
      // This line is reached only when the save did not throw.
      ADD_FAILURE() << "accepted " << Utf16ToUtf8(c.key);
    } catch (const KivError& error) {
      EXPECT_EQ(error.Number(), kErrData);
    }
    EXPECT_EQ(File(), before);
  }
  // A NUL ends a text, as the profile call reads it.
  ScriptSaveSetting(u"Game", u"Level", std::u16string(u"3\0\r\nWidth=1", 11));
  EXPECT_EQ(ScriptLoadSetting(u"Game", u"Level", u""), u"3");
  EXPECT_EQ(ScriptLoadSetting(u"Render", u"Width", u""), u"800");
}

}  // namespace
}  // namespace kiv
