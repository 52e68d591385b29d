// Value scripts of the running sample game's interface that change what their
// own field pass walks: fields spawned into the list, and a map reset whose
// Loaded script shows the interface again. Each pass ends, having evaluated
// every field once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "player/shell_state.h"
#include "running_sample_game.h"
#include "state/project_settings_block.h"
#include "world/map_system_fields.h"
#include "world/map_systems.h"

namespace kiv::test {
namespace {

constexpr std::size_t kReshowPlayerInterfaceOption = 8;  // option flag 9, -1 on

// A small map whose actor "Keeper" makes the Hud the player's interface when
// it is loaded.
ByteList GateBytes(const SampleGameIds& ids) {
  MapFixture gate;
  gate.id.bytes.fill(0xC9);
  gate.displayName = u"Gate";
  gate.width = 3;
  gate.height = 3;
  gate.layerCount = 0;
  const auto cells = static_cast<std::size_t>(4 * 4);
  for (TileGroupFixture& group : gate.groups) {
    group.slotGrid.assign(cells, 0);
    group.tileGrid.assign(cells, 0);
  }
  gate.groups[0].slotIds = {ids.tiles};
  gate.groups[0].slotGrid.assign(cells, 1);
  Actor keeper;
  keeper.name = keeper.displayName = u"Keeper";
  keeper.x = 16;
  keeper.y = 16;
  keeper.templateId = ids.guard;
  keeper.triggers = {TriggerOn(kSymTriggerActorLoaded, u"SET Main.Interface = \"Hud\"")};
  gate.body.actors = {keeper};
  return MapFileBytes(gate);
}

class FieldPassInGameTest : public RunningSampleGameTest {
 protected:
  void SetUp() override {
    RunningSampleGameTest::SetUp();
    StartWithVaultUnloaded(SampleStateChange(),
                           [](PackageWriter& writer) { writer.AddCompressed("Gate.kmp", GateBytes(SampleGameIds())); });
    hud_ = InterfaceNamed(u"Hud");
    ASSERT_GE(hud_, 0);
  }

  // The Hud's "Score" evaluates the value script on every pass.
  void ScoreRuns(const std::u16string& text) {
    Field& score = gameData.maps[hud_].fields.at(1);
    ASSERT_EQ(score.name, u"Score");
    score.scripts[kValueScriptValue] = Registered(text);
    FieldLiveUpdate(score) = 1;
  }

  void Pass() {
    shell.frameElapsed = 16;
    UpdateMapSystems(hud_, -1, -1, false);
  }

  std::vector<std::u16string> FieldNames() const {
    std::vector<std::u16string> names;
    for (const Field& field : gameData.maps[hud_].fields) names.push_back(field.name);
    return names;
  }

  std::int32_t hud_ = -1;
};

// Gold (50 at the start) counts the runs; it stops the scripts after a
// thousand should a pass go on visiting what they spawn.
TEST_F(FieldPassInGameTest, AFieldSpawnedByAValueScriptWaitsForTheNextPass) {
  struct Case {
    const char* what;
    const char16_t* source;
    std::vector<std::u16string> after;
  } cases[] = {
      {"a copy before the field", u"|Hud:Title", {u"Title", u"Copy", u"Score", u"World"}},
      {"a copy of the field behind it", u"|Hud:Score", {u"Title", u"Score", u"Copy", u"World"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartWithVaultUnloaded();
    hud_ = InterfaceNamed(u"Hud");
    ScoreRuns(u"IF Gold < 1050\r\n"
              u"  SET Gold = Gold + 1\r\n"
              u"  Interface(\"Hud\").SpawnField(\"" +
              std::u16string(c.source) +
              u"\", 0, \"Copy\", 0, 0)\r\n"
              u"ENDIF\r\n"
              u"Return(Gold)");
    Pass();
    EXPECT_EQ(GlobalValue(u"Gold"), Variant::Long(51));
    EXPECT_EQ(FieldNames(), c.after);
    // The rest of the pass evaluated the field that ran the script, wherever it moved.
    const std::vector<std::u16string> names = FieldNames();
    const auto score = static_cast<std::size_t>(std::find(names.begin(), names.end(), u"Score") - names.begin());
    ASSERT_LT(score, names.size());
    EXPECT_EQ(gameData.maps[hud_].fields[score].value1, Variant::Long(51));
  }
}

// Showing the interface again runs its pass once more; with the project's
// option to show the player's interface afresh each time, twice (as it is
// shown, and as the player's). Inside the Hud's own pass both are refused.
TEST_F(FieldPassInGameTest, AResetWhoseLoadedScriptShowsTheInterfaceAgainEndsThePass) {
  for (const std::int16_t reshow : {0, -1}) {
    SCOPED_TRACE(reshow);
    StartWithVaultUnloaded(SampleStateChange(),
                           [](PackageWriter& writer) { writer.AddCompressed("Gate.kmp", GateBytes(SampleGameIds())); });
    hud_ = InterfaceNamed(u"Hud");
    storedProjectSettings.flags[kReshowPlayerInterfaceOption] = reshow;
    ScoreRuns(u"IF Gold < 60\r\n"
              u"  SET Gold = Gold + 1\r\n"
              u"  Map(\"Gate\").Reset\r\n"
              u"ENDIF\r\n"
              u"Return(Gold)");
    logBefore_ = ErrorLog().size();
    Pass();
    EXPECT_EQ(GlobalValue(u"Gold"), Variant::Long(51)) << "the Hud's pass ran once";
    EXPECT_EQ(projectState.currentPlayerInterface.index, hud_);
    EXPECT_EQ(gameData.maps[hud_].fields.at(1).value1, Variant::Long(51));
    // One line for the pass, however often its scripts asked for it again.
    const std::string added = ErrorLog().substr(logBefore_);
    EXPECT_EQ(added,
              "The systems of \"Hud\" were not run again inside their own pass; they run with the next tick.\r\n");
    Pass();
    EXPECT_EQ(GlobalValue(u"Gold"), Variant::Long(52)) << "the next pass runs as any pass";
  }
}

// A value script that asks for its own interface's pass every tick (the
// looping game: the Hud's Score resets the Gate, whose Loaded script shows the
// Hud again) logs the refusal once per map and run of the game: a second
// interface doing the same has a line of its own, once, and a new run logs
// both afresh.
TEST_F(FieldPassInGameTest, ARefusedPassIsLoggedOncePerMapAndRun) {
  const std::string hudLine =
      "The systems of \"Hud\" were not run again inside their own pass; they run with the next tick.\r\n";
  const std::string panelLine =
      "The systems of \"Panel\" were not run again inside their own pass; they run with the next tick.\r\n";
  for (const int run : {1, 2}) {
    SCOPED_TRACE(run);
    StartWithVaultUnloaded(SampleStateChange(),
                           [](PackageWriter& writer) { writer.AddCompressed("Gate.kmp", GateBytes(SampleGameIds())); });
    hud_ = InterfaceNamed(u"Hud");
    ScoreRuns(u"SET Gold = Gold + 1\r\nMap(\"Gate\").Reset\r\nReturn(Gold)");
    const std::size_t runStart = ErrorLog().size();
    for (int tick = 0; tick < 60; ++tick) Pass();
    EXPECT_EQ(GlobalValue(u"Gold"), Variant::Long(110)) << "every tick ran the Hud's pass once";
    EXPECT_EQ(ErrorLog().substr(runStart), hudLine);

    // The Panel's Gauge shows the Panel again from inside the Panel's pass.
    RunOnTown(u"SET Main.Interface = \"Panel\"");
    const std::int32_t panel = InterfaceNamed(u"Panel");
    ASSERT_GE(panel, 0);
    const Script showAgain = Registered(u"SET Main.Interface = \"Panel\"\r\nReturn(1)");
    Field& gauge = gameData.maps[panel].fields.at(0);
    ASSERT_EQ(gauge.name, u"Gauge");
    gauge.scripts[kValueScriptValue] = showAgain;
    FieldLiveUpdate(gauge) = 1;
    for (int tick = 0; tick < 60; ++tick) {
      Pass();
      UpdateMapSystems(panel, -1, -1, false);
    }
    EXPECT_EQ(GlobalValue(u"Gold"), Variant::Long(170));
    EXPECT_EQ(ErrorLog().substr(runStart), hudLine + panelLine);
  }
}

}  // namespace
}  // namespace kiv::test
