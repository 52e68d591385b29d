// Values scripts can give the world that a save must carry: a saved game
// loads again whatever a script did to the world, and an assignment the world
// cannot take is refused without leaving the value behind.
#include <gtest/gtest.h>

#include "core/error.h"
#include "data/fixed_identifiers.h"
#include "data/map_weather_fields.h"
#include "script/call_frame.h"
#include "script/script_dispatch.h"
#include "state/save_game_fixture.h"

namespace kiv::test {
namespace {

class SavesAfterScriptExtremes : public SaveGameTest {
 protected:
  // Assigns the identifier of the object from a script of the Town, as
  // `Object.Name = value` does; the error number, 0 when none.
  int Assign(ScriptValue object, std::string_view name, const Variant& value) {
    CallFrame frame;
    frame.ownerMap = MapNamed(u"Town");
    PushCallFrame(frame, kiv::Script());
    CallFrame& top = TopFrame();
    top.valueStack.emplace_back();
    top.stackBase = 0;
    top.valueStackTop = -1;
    ScriptValue result;
    int number = 0;
    try {
      ScriptCallCommand(FixedIdentifierCode(name), object, -1, result, kModeAssign, value, true);
    } catch (const KivError& error) {
      number = error.Number();
    }
    while (scriptEngine.callTop >= 0) PopCallFrame();
    return number;
  }
};

TEST_F(SavesAfterScriptExtremes, ADoorMovedOffTheMapIsSavedAndLoadsThere) {
  StartSampleGame();
  const std::int32_t town = MapNamed(u"Town");
  const ScriptValue door{kObjectDoor, Variant::Long(0), town};
  for (const char* axis : {"X", "Y"}) {
    SCOPED_TRACE(axis);
    EXPECT_EQ(Assign(door, axis, Variant::Long(-5000)), 0);
    SaveGame(dir.File("door.kSV"));
    ASSERT_EQ(LoadGame(dir.File("door.kSV")), 0);
    const Door& loaded = gameData.maps[MapNamed(u"Town")].doors.at(0);
    EXPECT_EQ(std::string(axis) == "X" ? loaded.x : loaded.y, -5000.0f);
  }
}

TEST_F(SavesAfterScriptExtremes, ASpawnIntervalOfZeroStaysZero) {
  StartSampleGame();
  AddObjectsOfEveryKind();
  const std::int32_t town = MapNamed(u"Town");
  const ScriptValue nest{kObjectSpawn, Variant::Long(0), town};
  EXPECT_EQ(Assign(nest, "Interval", Variant::Double(0.25)), 0);
  ASSERT_EQ(gameData.maps[town].spawns.at(0).interval, 0);
  SaveGame(dir.File("spawn.kSV"));
  ASSERT_EQ(LoadGame(dir.File("spawn.kSV")), 0);
  EXPECT_EQ(gameData.maps[MapNamed(u"Town")].spawns.at(0).interval, 0);
}

TEST_F(SavesAfterScriptExtremes, AZoneMadeFlatByAScriptStaysFlat) {
  StartSampleGame();
  const std::int32_t town = MapNamed(u"Town");
  const ScriptValue market{kObjectZone, Variant::Long(0), town};
  // The map's zone was opened to every height and y when it was read.
  const CollisionBox opened = gameData.maps[town].zones.at(0).shape.rectangles.at(0);
  for (const char* side : {"Floor", "Ceiling", "Top", "Bottom"}) EXPECT_EQ(Assign(market, side, Variant::Long(0)), 0);
  SaveGame(dir.File("zone.kSV"));
  ASSERT_EQ(LoadGame(dir.File("zone.kSV")), 0);
  const CollisionBox& loaded = gameData.maps[MapNamed(u"Town")].zones.at(0).shape.rectangles.at(0);
  EXPECT_EQ(loaded.front, 0);
  EXPECT_EQ(loaded.back, 0);
  EXPECT_EQ(loaded.top, 0);
  EXPECT_EQ(loaded.bottom, 0);
  EXPECT_EQ(loaded.left, opened.left);
  EXPECT_EQ(loaded.right, opened.right);
}

TEST_F(SavesAfterScriptExtremes, WeatherTooDenseToPlaceIsRefusedAndTheOldKept) {
  StartSampleGame();
  const std::int32_t town = MapNamed(u"Town");
  const ScriptValue map{kObjectMap, Variant::Long(town), town};
  EXPECT_EQ(Assign(map, "Clouds", Variant::Double(0.5)), 0);
  const std::size_t placed = gameData.maps[town].clouds.size();
  EXPECT_GT(placed, 0u);
  for (const char* amount : {"Clouds", "Rain"}) {
    SCOPED_TRACE(amount);
    const Map& before = gameData.maps[town];
    const float kept = std::string(amount) == "Clouds" ? CloudDensity(before) : RainDensity(before);
    EXPECT_NE(Assign(map, amount, Variant::Long(2000000000)), 0);
    const Map& after = gameData.maps[town];
    EXPECT_EQ(std::string(amount) == "Clouds" ? CloudDensity(after) : RainDensity(after), kept);
  }
  EXPECT_EQ(gameData.maps[town].clouds.size(), placed);
  SaveGame(dir.File("weather.kSV"));
  EXPECT_EQ(LoadGame(dir.File("weather.kSV")), 0);
}

}  // namespace
}  // namespace kiv::test
