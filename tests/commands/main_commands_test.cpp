// The Main commands from scripts: save slots, slot menus, the player's
// interface, settings, play time, speed, pause, restart and notices.
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "core/folders.h"
#include "core/log.h"
#include "core/number_text.h"
#include "data/project_state.h"
#include "internal_commands_fixture.h"
#include "player/interface_order.h"
#include "player/message_boxes.h"
#include "player/notices.h"
#include "player/player_hooks.h"
#include "player/slot_menu.h"
#include "script/script_state_hooks.h"
#include "state/game_state.h"
#include "support/temp_dir.h"

namespace kiv::test {
namespace {

// Limits the size of the files this process writes, as a full disk does, while it lives.
class WriteLimit {
 public:
  // Saves the current file-size limits, then lowers only the soft limit, capped at the hard one
  // because setrlimit refuses a soft limit above the hard one. SIGXFSZ is ignored so that a write
  // past the limit fails with an error rather than ending the test process.
  explicit WriteLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = std::min(bytes, saved_.rlim_max);
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Puts back the limits saved at construction, so the limit holds only for the enclosing scope.
  ~WriteLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }
  // Not copyable, so only one object restores the saved limits.
  WriteLimit(const WriteLimit&) = delete;
  WriteLimit& operator=(const WriteLimit&) = delete;

 private:
  rlimit saved_{};
};

class MainCommandsTest : public InternalCommandsTest {
 protected:
  // The game state, speed, pending main-loop requests, message-box state and notices are shared by
  // every test, so each test starts from the same values.
  void SetUp() override {
    InternalCommandsTest::SetUp();
    InstallScriptStateHooks();
    gameState.Reset();
    gameData.gameSpeed = 1.0f;
    shell.pendingRestart = false;
    shell.pendingSlotLoad = -1;
    messageBoxState = 0;
    messageBoxOpenedByScript = 0;
    notices.clear();
    // The map-systems hook is replaced by one that does nothing for the commands under test.
    playerHooks.UpdateMapSystems = [](std::int32_t) {};
    // Pushes an empty call frame with an empty script before each test runs.
    PushCallFrame(CallFrame(), kiv::Script());
  }
  // Clears the same shared state again, along with the project state, before the base fixture
  // tears down, so the next test does not see leftovers.
  void TearDown() override {
    gameState.Reset();
    messageBoxState = 0;
    messageBoxOpenedByScript = 0;
    shell.pendingRestart = false;
    shell.pendingSlotLoad = -1;
    notices.clear();
    projectState.Reset();
    InternalCommandsTest::TearDown();
  }
  // Keeps only the value of a call and drops the rest of the result.
  Variant Read(const std::u16string& name, const std::vector<Variant>& arguments = {}) {
    return Call(name, arguments).value;
  }
  // Only a regular file counts, so a folder with a slot's file name reads as no save.
  static bool SlotFileExists(std::int32_t slot) {
    return std::filesystem::is_regular_file(SlotSavePath(slot));
  }
  // Appends a map marked as an interface and returns its index, which the interface tests use to
  // check that map's fields.
  std::int32_t AddInterface(const std::u16string& name) {
    const std::int32_t index = gameData.maps.Append();
    gameData.maps[index].fileName = name;
    gameData.maps[index].isInterface = true;
    return index;
  }
};

// Each slot is a file named SAVE<slot>.kSV in the user folder, including negative slots. SaveTo
// lets the script go on and adds to the save count. Deleting a slot that has no file raises no
// error.
TEST_F(MainCommandsTest, SaveSlotsAreFilesOfTheUserFolder) {
  EXPECT_EQ(Read(u"Main.SaveExists", Longs({5})), Variant::Long(0));
  EXPECT_EQ(ErrorOfScript(u"Main.SaveTo(5)\r\nMark(1)"), "");
  EXPECT_EQ(Marks(), Longs({1}));  // the script goes on
  EXPECT_EQ(Read(u"Main.SaveExists", Longs({5})), Variant::Long(1));
  // One save has been written so far, so the count is one.
  EXPECT_EQ(gameState.saveCount, 1);

  EXPECT_EQ(ErrorOfScript(u"Main.SaveTo(2)\r\nMain.SaveTo(-1)"), "");
  EXPECT_TRUE(std::filesystem::is_regular_file(GetUserGameFolder() + "/SAVE2.kSV"));
  EXPECT_TRUE(std::filesystem::is_regular_file(GetUserGameFolder() + "/SAVE-1.kSV"));

  // A folder of a slot's name is no save.
  std::filesystem::create_directory(GetUserGameFolder() + "/SAVE6.kSV");
  EXPECT_EQ(Read(u"Main.SaveExists", Longs({6})), Variant::Long(0));

  // Slot 7 was never saved, yet deleting it is no error. Slot 2 is left alone.
  EXPECT_EQ(ErrorOfScript(u"Main.Delete(5)\r\nMain.Delete(7)"), "");
  EXPECT_EQ(Read(u"Main.SaveExists", Longs({5})), Variant::Long(0));
  EXPECT_TRUE(SlotFileExists(2));
}

// One script sits in the waiting list while another saves. The count staying at one shows that the
// saving script is not added to the list and the waiting one is not dropped.
TEST_F(MainCommandsTest, ASaveFromAScriptKeepsOnlyWaitingScripts) {
  // Another script waits; the saving one runs on the stack as the save is written.
  RunScript(u"Pause(500)");
  ASSERT_EQ(waitingScripts.size(), 1u);
  EXPECT_EQ(ErrorOfScript(u"Main.SaveTo(1)\r\nMark(2)"), "");
  EXPECT_EQ(Marks(), Longs({2}));
  EXPECT_EQ(waitingScripts.size(), 1u);
  EXPECT_TRUE(SlotFileExists(1));
}

TEST_F(MainCommandsTest, AFailedSaveIsTheScriptsErrorAndKeepsTheOldFile) {
  // A save large enough that half of it leaves room for the error report.
  std::u16string filler;
  // A linear congruential step gives the same 20000 letters a to z on every run, so the save is
  // large and has the same size each time.
  std::uint32_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1103515245u + 12345u;
    filler += static_cast<char16_t>(u'a' + (seed >> 16) % 26);
  }
  // The text is held in a global variable so that it goes into the save and makes the file large.
  GlobalVariable(u"filler", Variant::Text(filler));
  ASSERT_EQ(ErrorOfScript(u"Main.SaveTo(3)"), "");
  const ByteList previous = ReadTestFile(SlotSavePath(3));
  // The log size is taken before the failing save so that growth afterwards can be told apart from
  // older entries.
  const std::size_t logBefore = ErrorLog().size();
  {
    // The new save holds the same data, so it cannot fit in half the old file's size, but the
    // shorter error report can. The limit ends with this block, before any checks run.
    WriteLimit full(previous.size() / 2);
    RunScript(u"Main.SaveTo(3)\r\nMark(1)");
  }
  EXPECT_GT(ErrorLog().size(), logBefore) << "the script reports the failed save";
  // Mark(1) never ran: a failed save ends the script, while a successful one lets it go on.
  EXPECT_TRUE(Marks().empty());
  // The old save is unchanged byte for byte.
  EXPECT_EQ(ReadTestFile(SlotSavePath(3)), previous);
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(GetUserGameFolder())) {
    files.push_back(entry.path().filename());
  }
  std::sort(files.begin(), files.end());
  // Only the log and the one save are left in the user folder.
  EXPECT_EQ(files, (std::vector<std::string>{"ERROR.LOG", "SAVE3.kSV"}));  // no temporary file left
}

// Play time is kept in milliseconds and shown with two-digit hours that never wrap. For example,
// 1000000000 ms is 1000000 s: 277 hours take 997200 s, and the remaining 2800 s are 46 m 40 s. The
// case comments give the seconds that the rounding works on.
TEST_F(MainCommandsTest, PlayTimeTexts) {
  struct Case {
    std::int32_t milliseconds;
    const char16_t* semicolon;
    const char16_t* slash;
  };
  const Case cases[] = {
      {0, u"00:00:00", u"00h 00m 00s"},
      {1000, u"00:00:01", u"00h 00m 01s"},  // 0.9999996 s rounds up
      {1500, u"00:00:01", u"00h 00m 01s"},  // 1.4999994 s
      {59999, u"00:01:00", u"00h 01m 00s"},
      {3723000, u"01:02:03", u"01h 02m 03s"},  // 3722.9986 s
      {86399000, u"23:59:59", u"23h 59m 59s"},
      {90000000, u"25:00:00", u"25h 00m 00s"},  // past a day the hours go on
      {1000000000, u"277:46:40", u"277h 46m 40s"},
  };
  // Both text forms are read from the same play time in each case.
  for (const Case& c : cases) {
    gameState.playTime = c.milliseconds;
    EXPECT_EQ(Read(u"Main.PlayTimeSemicolon"), Variant::Text(c.semicolon)) << c.milliseconds;
    EXPECT_EQ(Read(u"Main.PlayTimeSlash"), Variant::Text(c.slash)) << c.milliseconds;
  }
}

// Assigned values are converted to the stored type. A negative speed reads as 0, a fractional play
// time is cut to 12, and the texts "True" and "off" become flags. A text that names neither state
// raises an error.
TEST_F(MainCommandsTest, GameStateProperties) {
  struct Case {
    const char16_t* name;
    Variant assigned;
    Variant reads;
  };
  const Case cases[] = {
      {u"Main.Speed", Variant::Long(-2), Variant::Single(0.0f)},
      {u"Main.Speed", Variant::Double(2.5), Variant::Single(2.5f)},
      {u"Main.Speed", Variant::Double(1e6), Variant::Single(1e6f)},
      {u"Main.PlayTime", Variant::Long(-5), Variant::Long(-5)},
      {u"Main.PlayTime", Variant::Double(12.5), Variant::Long(12)},
      {u"Main.SaveDisabled", Variant::Text(u"True"), Variant::Byte(1)},
      {u"Main.SaveDisabled", Variant::Long(0), Variant::Byte(0)},
      {u"Main.Paused", Variant::Long(1), Variant::Byte(1)},
      {u"Main.Paused", Variant::Text(u"off"), Variant::Byte(0)},
  };
  for (const Case& c : cases) {
    // Raised returns "no error" when the call throws nothing.
    EXPECT_EQ(Raised([&] { Call(c.name, {}, kModeAssign, c.assigned); }), "no error") << Utf16ToUtf8(c.name);
    EXPECT_EQ(Read(c.name), c.reads) << Utf16ToUtf8(c.name);
  }
  // The last speed assigned, 1e6, is stored as given, so speed has no upper clamp.
  EXPECT_EQ(gameData.gameSpeed, 1e6f);
  // Read-only values ignore an assignment.
  gameState.saveCount = 4;
  // Assigning to Saves raises nothing and leaves the count at 4.
  Call(u"Main.Saves", {}, kModeAssign, Variant::Long(9));
  EXPECT_EQ(Read(u"Main.Saves"), Variant::Long(4));
  EXPECT_EQ(Read(u"Main.OS"), Variant::Text(GetPlatformName()));
  EXPECT_NE(Raised([&] { Call(u"Main.Paused", {}, kModeAssign, Variant::Text(u"maybe")); }), "no error");
}

// Restart only sets a flag and lets the script go on, so Mark(1) runs. LoadFrom records the slot
// and ends the script, so Mark(2) does not run. Neither leaves a script waiting.
TEST_F(MainCommandsTest, RequestsForTheMainLoop) {
  EXPECT_EQ(ErrorOfScript(u"Main.Restart()\r\nMark(1)"), "");
  EXPECT_TRUE(shell.pendingRestart);
  EXPECT_EQ(ErrorOfScript(u"Main.LoadFrom(3)\r\nMark(2)"), "");
  EXPECT_EQ(shell.pendingSlotLoad, 3);
  EXPECT_EQ(Marks(), Longs({1}));  // LoadFrom ends the script
  EXPECT_TRUE(waitingScripts.empty());
}

TEST_F(MainCommandsTest, WaitsOfTheSlotMenusAndInterfaces) {
  // The hero is the controlled party member of player 0 on map 0, with movement and forward key
  // set so that their clearing can be seen.
  gameData.maps[0].actors.emplace_back();
  Actor& hero = gameData.maps[0].actors.back();
  hero.movementX = 3.0f;
  hero.keyForward = 1.0f;
  projectState.players.resize(1);
  Player& player = projectState.players[0];
  player.mapIndex = 0;
  player.party.emplace_back();
  player.party.back().character = 0;
  player.controlledMember = 0;
  // Nonzero start items show that opening a menu copies the start item into both the selection and
  // the cursor row.
  messageBoxes[19].startItem = 2;
  messageBoxes[23].startItem = 1;

  struct Case {
    const char16_t* script;
    std::int32_t flags;
    std::int32_t state;
  };
  const Case cases[] = {
      {u"Main.Save()", 1, 19},
      {u"Main.Load()", 1, 23},
      {u"Main.WaitInterfaces()", 32, 0},
  };
  // The waiting list and box state are cleared for each case, so each case must add exactly one
  // waiting script of its own.
  for (const Case& c : cases) {
    ClearWaitingScripts();
    messageBoxState = 0;
    messageBoxOpenedByScript = 0;
    EXPECT_EQ(ErrorOfScript(c.script), "") << Utf16ToUtf8(c.script);
    ASSERT_EQ(waitingScripts.size(), 1u) << Utf16ToUtf8(c.script);
    EXPECT_EQ(waitingScripts[0].flags, c.flags);
    EXPECT_EQ(waitingScripts[0].timeLeft, 0);
    EXPECT_EQ(messageBoxState, c.state);
    // Only the slot menus open a box. WaitInterfaces waits with flag 32 and leaves the box state
    // at 0.
    if (c.state != 0) {
      const MessageBox& box = messageBoxes[static_cast<std::size_t>(c.state)];
      EXPECT_EQ(messageBoxOpenedByScript, -1);
      EXPECT_TRUE(box.visible);
      EXPECT_EQ(box.selected, box.startItem);
      EXPECT_EQ(box.cursorRow, static_cast<float>(box.startItem));
    }
  }
  // Opening a menu or waiting stopped the hero: both movement and forward key are back to 0.
  EXPECT_EQ(gameData.maps[0].actors[0].movementX, 0.0f);
  EXPECT_EQ(gameData.maps[0].actors[0].keyForward, 0.0f);
  // The two boxes are put back to their defaults because the box array is shared with later tests.
  messageBoxes[19] = MessageBox();
  messageBoxes[23] = MessageBox();
}

// With no equipment areas or statistics the reads give an empty array of variants, not an empty
// value. Once names are added, they come back in list order.
TEST_F(MainCommandsTest, NamesOfTablesAreArraysEvenWhenEmpty) {
  const Variant none = Variant::Array(kVarVariant, {});
  EXPECT_EQ(Read(u"Main.EquipmentAreas"), none);
  EXPECT_EQ(Read(u"Main.Statistics"), none);
  projectState.equipmentAreas.resize(2);
  projectState.equipmentAreas[0].name = u"Head";
  projectState.equipmentAreas[1].name = u"Hand";
  gameData.statistics.resize(1);
  gameData.statistics[0].name = u"Strength";
  EXPECT_EQ(Read(u"Main.EquipmentAreas"),
            Variant::Array(kVarVariant, {Variant::Text(u"Head"), Variant::Text(u"Hand")}));
  EXPECT_EQ(Read(u"Main.Statistics"), Variant::Array(kVarVariant, {Variant::Text(u"Strength")}));
  // The statistics are cleared here because the fixture does not clear them.
  gameData.statistics.clear();
}

// Two identical system messages give two notices, each with a count of 1, instead of one notice
// with a count of 2.
TEST_F(MainCommandsTest, SystemMessagesAreNeverMerged) {
  GameRunningScope running;
  RunScript(u"Main.SystemMessage(\"Saved\")\r\nMain.SystemMessage(\"Saved\")");
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].text, u"Saved");
  EXPECT_EQ(notices[1].count, 1);
}

TEST_F(MainCommandsTest, SettingsGoThroughTheSettingsFile) {
  EXPECT_EQ(ErrorOfScript(u"Main.SaveSetting(\"Game\", \"Level\", 7)"), "");
  EXPECT_EQ(Read(u"Main.LoadSetting", {Variant::Text(u"Game"), Variant::Text(u"Level"), Variant::Text(u"1")}),
            Variant::Text(u"7"));
  // A default given as a number comes back as text, since the key is missing.
  EXPECT_EQ(Read(u"Main.LoadSetting", {Variant::Text(u"Game"), Variant::Text(u"None"), Variant::Long(1)}),
            Variant::Text(u"1"));
  // A key the settings file would hold as a comment is refused, not lost.
  EXPECT_NE(ErrorOfScript(u"Main.SaveSetting(\"Game\", \";Level\", 8)"), "");
  EXPECT_EQ(Read(u"Main.LoadSetting", {Variant::Text(u"Game"), Variant::Text(u"Level"), Variant::Text(u"1")}),
            Variant::Text(u"7"));
}

// Half of a surrogate pair (Text.Left of a two-unit character) names no key
// the settings file can hold: both commands refuse it with one error, where
// the reader once looked up the key of the stand-in U+FFFD. A default comes
// back as it was given, half pairs and all.
TEST_F(MainCommandsTest, SettingsNamesWithHalfASurrogatePairAreRefused) {
  // A key made of U+FFFD and a key made of one whole emoji are both accepted.
  EXPECT_EQ(ErrorOfScript(u"Main.SaveSetting(\"s\", \"\uFFFD\", \"stand-in\")"), "");
  EXPECT_EQ(ErrorOfScript(u"Main.SaveSetting(\"s\", \"\U0001F642\", \"smile\")"), "");
  // The error text of the refused save is kept so that each refused lookup below can be compared
  // against it.
  const std::string refused = ErrorOfScript(u"Main.SaveSetting(\"s\", Text.Left(\"\U0001F642\", 1), \"x\")");
  ASSERT_NE(refused, "");
  const std::string path = JoinPath(GetUserGameFolder(), "SETTINGS.INI");
  // The settings file bytes are taken now so the end of the test can show that no refused call
  // wrote anything.
  const ByteList before = ReadFileBytes(path);
  // The two UTF-16 units of the emoji used in the scripts, as Text.Left and Text.Right give them
  // one at a time.
  const std::u16string high(1, static_cast<char16_t>(0xD83D));
  const std::u16string low(1, static_cast<char16_t>(0xDE42));
  // A half pair in the section or the key is refused with the same error as the save. A half pair
  // in the default comes back unchanged whether or not the section exists. Whole characters read
  // back as saved.
  const ExpressionCase cases[] = {
      {u"Main.LoadSetting(\"s\", Text.Left(\"\U0001F642\", 1), \"none\")", {}, refused.c_str()},
      {u"Main.LoadSetting(\"s\", \"k\" & Text.Right(\"\U0001F642\", 1), \"none\")", {}, refused.c_str()},
      {u"Main.LoadSetting(Text.Left(\"\U0001F642\", 1), \"k\", \"none\")", {}, refused.c_str()},
      {u"Main.LoadSetting(\"s\", \"missing\", Text.Left(\"\U0001F642\", 1))", Variant::Text(high)},
      {u"Main.LoadSetting(\"s\", \"missing\", \"a\" & Text.Right(\"\U0001F642\", 1) & \"b\")",
       Variant::Text(u"a" + low + u"b")},
      {u"Main.LoadSetting(\"nowhere\", \"k\", Text.Right(\"\U0001F642\", 1))", Variant::Text(low)},
      // whole characters, the stand-in among them, read as they were saved
      {u"Main.LoadSetting(\"s\", \"\U0001F642\", \"none\")", Variant::Text(u"smile")},
      {u"Main.LoadSetting(\"s\", \"\uFFFD\", \"none\")", Variant::Text(u"stand-in")},
      {u"Main.LoadSetting(\"s\", \"missing\", \"\U0001F642\")", Variant::Text(u"\U0001F642")},
  };
  ExpectExpressionCases(cases);
  EXPECT_EQ(ReadFileBytes(path), before);
}

TEST_F(MainCommandsTest, InterfacesChangeAndKeepTheirOrder) {
  const std::int32_t menu = AddInterface(u"Menu");
  const std::int32_t hud = AddInterface(u"Hud");
  const std::int32_t map = AddInterface(u"Map");
  gameData.maps[menu].fields.resize(2);
  // The menu's cursor rests on field 1, so hiding the cursor can be seen on that field.
  gameData.maps[menu].CursorField() = 1;
  // The counter starts at 10 so the order numbers handed out below can be checked.
  interfaceOrderCounter = 10;

  // No interface is current at first, so the read gives empty text.
  EXPECT_EQ(Read(u"Main.Interface"), Variant::Text(u""));
  Call(u"Main.Interface", {}, kModeAssign, Variant::Text(u"Menu"));
  EXPECT_EQ(Read(u"Main.Interface"), Variant::Text(u"Menu"));
  EXPECT_EQ(gameData.maps[menu].overlayActive, 1);

  // Keeping the current one: it stays shown, the new one draws above all before it.
  gameData.maps[menu].fields[1].nonExistent = 0;
  // With the second argument set to 1, the menu stays shown and keeps its cursor field. Hud takes
  // order number 10 from the counter, and the counter moves to 11.
  EXPECT_EQ(ErrorOfScript(u"Main.ChangeInterface(\"Hud\", 1)"), "");
  EXPECT_EQ(Read(u"Main.Interface"), Variant::Text(u"Hud"));
  EXPECT_EQ(gameData.maps[menu].overlayActive, 1);
  EXPECT_EQ(gameData.maps[menu].fields[1].nonExistent, 0);
  EXPECT_EQ(gameData.maps[hud].orderNumber, 10);

  // Without the second argument the current one is hidden with its cursor.
  Call(u"Main.Interface", {}, kModeAssign, Variant::Text(u"Menu"));
  EXPECT_EQ(projectState.currentPlayerInterface.index, menu);
  gameData.maps[menu].fields[1].nonExistent = 0;
  // Without the second argument, the menu is hidden and its cursor field is marked non-existent.
  // Map takes 11, which puts it above Hud, and the counter moves to 12.
  EXPECT_EQ(ErrorOfScript(u"Main.ChangeInterface(\"Map\")"), "");
  EXPECT_EQ(projectState.currentPlayerInterface.index, map);
  EXPECT_EQ(gameData.maps[menu].overlayActive, 0);
  EXPECT_EQ(gameData.maps[menu].fields[1].nonExistent, 1);
  EXPECT_EQ(gameData.maps[map].orderNumber, 11);
  EXPECT_GT(gameData.maps[map].orderNumber, gameData.maps[hud].orderNumber);
  EXPECT_EQ(interfaceOrderCounter, 12);

  // A name the resolver finds nothing for changes no order and no interface.
  const std::int32_t offMapOrder = gameData.maps[-1].orderNumber;
  RunScript(u"Main.ChangeInterface(\"Nowhere\", 1)");
  EXPECT_EQ(interfaceOrderCounter, 12);
  EXPECT_EQ(gameData.maps[-1].orderNumber, offMapOrder);
  EXPECT_EQ(projectState.currentPlayerInterface.index, map);
  // The counter is shared state that the fixture does not reset.
  interfaceOrderCounter = 0;
}

}  // namespace
}  // namespace kiv::test
