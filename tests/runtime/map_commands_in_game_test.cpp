// Map and interface commands called from a script of the running sample game:
// field selection, updates, copies, pick-ups, line and grid tests, gravity,
// lights and resets, on the maps and the interface the game loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/map_script_fields.h"
#include "data/project_state.h"
#include "running_sample_game.h"
#include "world/movement_fields.h"

namespace kiv::test {
namespace {

class MapCommandsInGameTest : public RunningSampleGameTest {
 protected:
  void SetUp() override {
    RunningSampleGameTest::SetUp();
    StartWithVaultUnloaded();
    hud_ = InterfaceNamed(u"Hud");
    ASSERT_GE(hud_, 0);
    cellar_ = MapNamed(u"Cellar");
    ASSERT_GE(cellar_, 0);
  }

  // Runs the text and expects it to run through.
  void Run(const std::u16string& text) {
    RunOnTown(text);
    EXPECT_EQ(LastRunError(), "") << Utf16ToUtf8(text);
  }

  Variant Read(const std::u16string& expression) {
    Run(u"SET Gold = " + expression);
    return GlobalValue(u"Gold");
  }

  std::int32_t hud_ = -1;
  std::int32_t cellar_ = -1;
};

Variant T(const char16_t* text) { return Variant::Text(text); }

TEST_F(MapCommandsInGameTest, SelectingAFieldByNameAndChangingItsValue) {
  Run(u"SET Interface(\"Hud\").SelectedField = \"Score\"");
  EXPECT_EQ(gameData.maps[hud_].SelectedField(), 1);
  EXPECT_EQ(Read(u"Interface(\"Hud\").SelectedField"), T(u"Score"));
  EXPECT_EQ(Read(u"Interface(\"Hud\").SelectedFieldFull"), T(u"|Hud:Score"));
  EXPECT_EQ(Read(u"Interface(\"Hud\").SelectedFieldValue"), T(u"SCORE"));

  gameData.maps[hud_].fields[1].runByte = 0;
  Run(u"SET Interface(\"Hud\").SelectedFieldValue = \"12.5\"");
  // A text field keeps the text; the change is marked for the field system.
  EXPECT_EQ(gameData.maps[hud_].fields[1].value1, T(u"12.5"));
  EXPECT_EQ(gameData.maps[hud_].fields[1].runByte, 1);

  Run(u"SET Interface(\"Hud\").SelectedFieldFull = \"|Hud:Title\"");
  EXPECT_EQ(gameData.maps[hud_].SelectedField(), 0);
  Run(u"SET Interface(\"Hud\").SelectedField = \"\"");
  EXPECT_EQ(gameData.maps[hud_].SelectedField(), -1);
  EXPECT_EQ(Read(u"Interface(\"Hud\").SelectedField"), T(u""));
}

// An Empty value, here the Empty element of a stored collection, empties the
// selected field: it is a value, not a missing one that keeps the old.
TEST_F(MapCommandsInGameTest, AnEmptyValueEmptiesTheSelectedField) {
  scriptGlobals.collections.push_back({SymbolIntern(u"emp"), {Variant()}});
  Run(u"SET Interface(\"Hud\").SelectedField = \"Score\"");
  Run(u"SET Interface(\"Hud\").SelectedFieldValue = 5");
  EXPECT_EQ(Read(u"\"\" & Interface(\"Hud\").SelectedFieldValue"), T(u"5"));
  Run(u"SET Interface(\"Hud\").SelectedFieldValue = Collection.Item(emp, 1)");
  EXPECT_EQ(Read(u"\"\" & Interface(\"Hud\").SelectedFieldValue"), T(u""));
  EXPECT_TRUE(gameData.maps[hud_].fields[1].value1.IsEmpty());
}

// Tiles are Bytes: a tile outside 0..255 overflows before anything changes
// (wrapped, -1 would be tile 63 with both flag bits set).
TEST_F(MapCommandsInGameTest, TilesOutsideAByteOverflowAndChangeNothing) {
  const std::vector<std::uint8_t> floor = gameData.maps[town_].tileLayerGroups[0].tileGrid.cells;
  const std::uint8_t first = gameData.maps[town_].tileLayerGroups[0].tileGrid.At(0, 0, 0);
  const std::u16string tile = Utf8ToUtf16(std::to_string(first & 63));
  const std::u16string cases[] = {
      u"Map(\"Town\").ChangeTile(\"floor\", \"Meadow\", -1, 0, 0, 0)",
      u"Map(\"Town\").ChangeTile(\"floor\", \"Meadow\", 256, 0, 0, 0)",
      u"Map(\"Town\").SwitchTile(\"floor\", \"Meadow\", " + tile + u", \"Meadow\", -1)",
      u"Map(\"Town\").SwitchTile(\"floor\", \"Meadow\", " + tile + u", \"Meadow\", 255.5)",
      u"Map(\"Town\").SwitchTile(\"floor\", \"Meadow\", " + tile + u" - 256, \"Meadow\", 1)",
  };
  for (const std::u16string& script : cases) {
    RunOnTown(script);
    EXPECT_NE(LastRunError().find("Overflow"), std::string::npos) << Utf16ToUtf8(script) << ": " << LastRunError();
    EXPECT_EQ(gameData.maps[town_].tileLayerGroups[0].tileGrid.cells, floor) << Utf16ToUtf8(script);
  }
  Run(u"Map(\"Town\").ChangeTile(\"floor\", \"Meadow\", 2.5, 0, 0, 0)");
  EXPECT_EQ(Read(u"Map(\"Town\").GetTile(\"floor\", 0, 0, 0)"), Variant::Long(2));
}

TEST_F(MapCommandsInGameTest, AnUnknownDrivingWordIsNamedInItsError) {
  for (const char16_t* script : {u"Actor(\"Guard\").SetVehicleType(\"land\", \"swim\")",
                                 u"SET Gold = Actor(\"Guard\").Physics(\"swim\")"}) {
    RunOnTown(script);
    EXPECT_EQ(LastRunError(), "Error: Driving mode \"swim\" is invalid.") << Utf16ToUtf8(script);
  }
}

TEST_F(MapCommandsInGameTest, ActivatingTheSelectedFieldMarksThePlayersActionUsed) {
  ASSERT_FALSE(projectState.players.empty());
  projectState.players[0].actionUsed = 0;
  Run(u"Interface(\"Hud\").ActivateSelectedField");
  EXPECT_EQ(projectState.players[0].actionUsed, 0) << "no field selected";
  Run(u"SET Interface(\"Hud\").SelectedField = \"Title\"\r\nInterface(\"Hud\").ActivateSelectedField");
  EXPECT_EQ(projectState.players[0].actionUsed, -1);
}

// Update runs the interface's entering/updating script, which may not update
// the interface again.
TEST_F(MapCommandsInGameTest, UpdateRunsTheUpdatingScriptOnce) {
  RunOnTown(u"Interface(\"Hud\").Show(0, 0)\r\nInterface(\"Hud\").Update");
  EXPECT_EQ(LastRunError(), "Error: You cannot update an interface that isn't on.");
  Run(u"Interface(\"Hud\").Show(1, 0)");
  gameData.maps[hud_].eventScripts[0] =
      Registered(u"Collection.Add(Visited, \"updated\")\r\nInterface(\"Hud\").Update");
  RunOnTown(u"Interface(\"Hud\").Update");
  EXPECT_EQ(Visited(), (std::vector<std::u16string>{u"Town", u"updated"}));
  EXPECT_EQ(LastRunError(),
            "Error: You cannot update an interface within the entering/updating script of it.");
}

TEST_F(MapCommandsInGameTest, SpawnFieldCopiesAFieldUnderItsNewNameAndPlace) {
  Run(u"Interface(\"Hud\").SpawnField(\"|Hud:Title\", 0, \"Subtitle\", 30, 40)");
  const std::vector<Field>& fields = gameData.maps[hud_].fields;
  ASSERT_EQ(fields.size(), 4u);
  // In its own interface the copy lands right behind the source.
  EXPECT_EQ(fields[0].name, u"Title");
  EXPECT_EQ(fields[1].name, u"Subtitle");
  EXPECT_EQ(fields[1].x, 30.0f);
  EXPECT_EQ(fields[1].y, 40.0f);
  EXPECT_EQ(fields[1].value1, T(u"SAMPLE"));
  EXPECT_EQ(fields[2].name, u"Score");
}

// Arguments 1 to 5 are the item count, the ammunition (dropped: the coin takes
// none), a first value, the money and a second value; 6 the look, 7 to 9 the place.
TEST_F(MapCommandsInGameTest, SpawnedPickUpsTakeEachArgumentInItsPlace) {
  struct Case {
    const char16_t* script;
    std::int32_t spriteSet;
  };
  const Case cases[] = {
      {u"Map(\"Town\").SpawnItem(\"Coin\", 3, 4, 5, 6.5, 7, \"\", 100, 110, 2)", -1},
      {u"Map(\"Town\").SpawnItem2(\"Coin\", 3, 4, 5, 6.5, 7, \"Villager\", 100, 110, 2)", 0},
  };
  const std::int32_t town = MapNamed(u"Town");
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.script));
    const std::size_t before = gameData.maps[town].pickUps.size();
    Run(c.script);
    ASSERT_EQ(gameData.maps[town].pickUps.size(), before + 1);
    PickUp& added = gameData.maps[town].pickUps.back();
    EXPECT_EQ(added.x, 100.0f);
    EXPECT_EQ(added.y, 110.0f);
    EXPECT_EQ(added.z, 2.0f);
    EXPECT_EQ(added.items[0].item, 0);
    EXPECT_EQ(added.items[0].quantity, 3);
    EXPECT_EQ(added.items[1].item, -1);
    EXPECT_EQ(PickUpExtraValue1(added), 5);
    EXPECT_EQ(added.money, 65000);
    EXPECT_EQ(PickUpExtraValue2(added), 7);
    EXPECT_EQ(added.spriteSet, c.spriteSet);
  }
}

// The guard stands at (200, 96), the hero at (64, 64); the wall fills the
// first column from the top down to y 160.
TEST_F(MapCommandsInGameTest, LineCollisionHitsCharactersAndWallsUnlessLeftOut) {
  struct Case {
    const char16_t* arguments;
    std::int32_t hit;
  };
  const Case cases[] = {
      {u"150, 96, 0, 250, 96, 0, \"\", \"\", \"\", \"\"", 1},
      {u"150, 96, 0, 250, 96, 0, \"\", \"\", \"Guard\", \"\"", 0},
      {u"150, 96, 0, 250, 96, 0, \"\", \"\", \"\", \"Guard\"", 0},
      {u"300, 300, 0, 400, 300, 0, \"\", \"\", \"\", \"\"", 0},
      {u"100, 40, 0, 10, 40, 0, \"\", \"\", \"\", \"\"", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(u"Map(\"Town\").LineCollision(" + std::u16string(c.arguments) + u")"),
              Variant::Long(c.hit))
        << Utf16ToUtf8(c.arguments);
  }
}

TEST_F(MapCommandsInGameTest, ChangeGravityStoresTheThreeComponents) {
  Run(u"Map(\"Town\").ChangeGravity(0.5, -0.25, 2)");
  Map& town = gameData.maps[MapNamed(u"Town")];
  EXPECT_EQ(MapGravityX(town), 0.5f);
  EXPECT_EQ(MapGravityY(town), -0.25f);
  EXPECT_EQ(MapGravityZ(town), 2.0f);
}

// The working grid holds the characters where it was last painted; AIScan
// paints it again after the guard has moved.
TEST_F(MapCommandsInGameTest, AIScanRepaintsTheGridWhereCharactersStand) {
  gameData.maps[MapNamed(u"Town")].actors.at(1).solidToTouch = 1;
  Run(u"Map(\"Town\").AIScan");
  EXPECT_EQ(Read(u"Map(\"Town\").AICollision(16, 40, 0)"), Variant::Long(1)) << "the wall";
  EXPECT_EQ(Read(u"Map(\"Town\").AICollision(200, 96, 0)"), Variant::Long(1));
  EXPECT_EQ(Read(u"Map(\"Town\").AICollision(360, 96, 0)"), Variant::Long(0));
  Run(u"SET Actor(\"Guard\").X = 360");
  EXPECT_EQ(Read(u"Map(\"Town\").AICollision(360, 96, 0)"), Variant::Long(0)) << "not painted yet";
  Run(u"Map(\"Town\").AIScan");
  EXPECT_EQ(Read(u"Map(\"Town\").AICollision(200, 96, 0)"), Variant::Long(0));
  EXPECT_EQ(Read(u"Map(\"Town\").AICollision(360, 96, 0)"), Variant::Long(1));
}

// The lamp (128, 128, radius 224, colour 255, 220, 160) is made to light all
// round; the colour regenerates the lighting. Beyond its reach the ambient
// colour is left.
TEST_F(MapCommandsInGameTest, LightAtPosAddsTheLampsLightToTheAmbientColour) {
  Light& lamp = gameData.maps[MapNamed(u"Town")].lights.at(0);
  ASSERT_EQ(lamp.name, u"Lamp");
  lamp.horizontalTo = 6.2831853f;
  Run(u"SET Map(\"Town\").Color = Map(\"Town\").Color");
  const auto underLamp = static_cast<std::uint32_t>(Read(u"Map(\"Town\").LightAtPos(140, 130, 0)").AsLong());
  const auto farAway = static_cast<std::uint32_t>(Read(u"Map(\"Town\").LightAtPos(500, 370, 0)").AsLong());
  EXPECT_EQ(farAway, 0xFFA0A0A0u);
  EXPECT_EQ(underLamp >> 24, 0xFFu);
  EXPECT_GT((underLamp >> 16) & 0xFF, 0xA0u);
  EXPECT_GT((underLamp >> 8) & 0xFF, 0xA0u);
  EXPECT_GE((underLamp >> 16) & 0xFF, (underLamp >> 8) & 0xFF) << "red strongest, as the lamp";
  EXPECT_EQ(Read(u"Map(\"Town\").LightAtPos(600, 370, 0)"),
            Variant::Long(static_cast<std::int32_t>(0xFFA0A0A0u)));
}

// A script of the Town resets another map, or the interface, at once, and goes on.
TEST_F(MapCommandsInGameTest, ResetFromAnotherMapReloadsAtOnce) {
  gameData.maps[cellar_].lights.at(0).name = u"Changed";
  gameData.maps[cellar_].actors.emplace_back();
  gameData.maps[hud_].fields.at(1).value1 = T(u"999");
  Run(u"Map(\"Cellar\").Reset\r\nInterface(\"Hud\").Reset\r\nCollection.Add(Visited, \"after\")");
  EXPECT_EQ(gameData.maps[cellar_].lights.at(0).name, u"Candle");
  EXPECT_TRUE(gameData.maps[cellar_].actors.empty());
  EXPECT_EQ(gameData.maps[hud_].fields.at(1).value1, T(u"SCORE"));
  EXPECT_EQ(Visited(), (std::vector<std::u16string>{u"Town", u"after"}));
}

TEST_F(MapCommandsInGameTest, CreateActorMakesAnActorOfTheTemplate) {
  const std::int32_t town = MapNamed(u"Town");
  Run(u"Map(\"Town\").CreateActor(\"Guard\", \"Recruit\", 320, 200, 0, \"Up\")");
  const std::vector<Actor>& actors = gameData.maps[town].actors;
  ASSERT_EQ(actors.size(), 4u);
  const Actor& recruit = actors.back();
  EXPECT_EQ(recruit.name, u"Recruit");
  EXPECT_EQ(recruit.templateIndex, 0);
  EXPECT_EQ(recruit.templateId, gameData.actorTemplates[0].id);
  ASSERT_FALSE(recruit.parts.empty());
  EXPECT_EQ(recruit.parts[0].spriteSet, 0);  // the villager
  EXPECT_EQ(recruit.x, 320.0f);
  EXPECT_EQ(recruit.y, 200.0f);
  EXPECT_EQ(Read(u"Map(\"Town\").ActorCreated(\"Recruit\")"), Variant::Long(1));
  EXPECT_EQ(Read(u"Actor(\"Recruit\").Direction"), T(u"Up"));
}

}  // namespace
}  // namespace kiv::test
