// Doors, lights, zones, spawns and speakers of a map seen from scripts: the
// clamps and side effects of each identifier, and references kept past their
// object.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "commands/actor_executor.h"
#include "commands/object_executor.h"
#include "data/door_fields.h"
#include "data/game_data.h"
#include "data/project_state.h"
#include "media/sound_sets.h"
#include "object_kind_fixture.h"
#include "player/character_fields.h"
#include "world/actor_shapes.h"

namespace kiv::test {
namespace {

// Map 0, named Town, gets exactly one door, light, zone, spawn and speaker, so index 0 of each
// kind exists and index 1 is past the list.
class MapObjectPropertiesTest : public ObjectKindTest {
 protected:
  void SetUp() override {
    ObjectKindTest::SetUp();
    Map& map = gameData.maps[0];
    map.fileName = u"Town";
    Door& door = map.doors.emplace_back();
    door.name = u"Gate";
    door.openStyle = 1;
    Light& light = map.lights.emplace_back();
    light.name = u"Lamp";
    light.x = 200, light.y = 200;
    light.radius = 50;
    light.red = 100, light.green = 100, light.blue = 100;
    Zone& zone = map.zones.emplace_back();
    zone.name = u"Square";
    // The box's sides are left, top, right, bottom, front and back, in that order. Front and back
    // are what the Floor and Ceiling identifiers set.
    zone.shape.rectangles.push_back(CollisionBox{10, 20, 30, 40, -5, 50, {}});
    Spawn& spawn = map.spawns.emplace_back();
    spawn.name = u"Nest";
    map.speakers.emplace_back();
  }
  void TearDown() override {
    // Sound sets are shared state that the speaker test fills in.
    soundSets.clear();
    ObjectKindTest::TearDown();
  }

  Map& TheMap() { return gameData.maps[0]; }
  // Set and Get work on object index 0 of map 0 unless told otherwise. The last argument is the
  // map index, as the out-of-range test shows with 5.
  ScriptValue Set(ObjectKindEntry entry, std::int32_t kind, const std::u16string& name, const Variant& value,
                  std::int32_t index = 0) {
    return Assign(entry, kind, index, name, value, {}, 0);
  }
  Variant Get(ObjectKindEntry entry, std::int32_t kind, const std::u16string& name,
              const std::vector<Variant>& arguments = {}, std::int32_t index = 0) {
    return Read(entry, kind, index, name, arguments, 0);
  }
};

TEST_F(MapObjectPropertiesTest, DoorOpeningClampsAndRebuildsTheShape) {
  Door& door = TheMap().doors[0];
  // The closed door's shape is built first so that opening it visibly empties the rectangles.
  BuildDoorCollisionShape(0, 0, 0.0f, door.collisionShape);
  ASSERT_FALSE(door.collisionShape.rectangles.empty());
  // An open amount of 5 is clamped to 1 and the shape is rebuilt, and a fully open door has no
  // rectangles.
  Set(RunDoorProperty, kObjectDoor, u"OpenAmount", Variant::Long(5));
  EXPECT_EQ(door.openAmount, 1.0f);
  EXPECT_TRUE(door.collisionShape.rectangles.empty());  // a door fully open blocks nothing
  // Half open gives exactly the shape built directly for 0.5, so the property rebuilds through the
  // same builder.
  Set(RunDoorProperty, kObjectDoor, u"OpenAmount", Variant::Double(0.5));
  CollisionShape half;
  BuildDoorCollisionShape(0, 0, 0.5f, half);
  EXPECT_EQ(door.collisionShape, half);

  // The future opening is clamped to -1, so the range allows negative values. The next assignment
  // shows -0.25 kept as it is.
  Set(RunDoorProperty, kObjectDoor, u"OpenFuture", Variant::Long(-3));
  EXPECT_EQ(DoorSwing(door), -1.0f);
  Set(RunDoorProperty, kObjectDoor, u"OpenAmount", Variant::Double(-0.25));
  EXPECT_EQ(Get(RunDoorProperty, kObjectDoor, u"OpenAmount"), Variant::Single(-0.25f));

  // A style other than none keeps the open amount. Setting none resets the amount and swing to 0
  // and rebuilds the closed shape. An unknown style name raises an error.
  Set(RunDoorProperty, kObjectDoor, u"OpenStyle", Variant::Text(u"squeeze up"));
  EXPECT_EQ(door.openStyle, 8);
  EXPECT_EQ(door.openAmount, -0.25f);
  Set(RunDoorProperty, kObjectDoor, u"OpenStyle", Variant::Text(u"none"));
  EXPECT_EQ(door.openStyle, 0);
  EXPECT_EQ(door.openAmount, 0.0f);
  EXPECT_EQ(DoorSwing(door), 0.0f);
  CollisionShape closed;
  BuildDoorCollisionShape(0, 0, 0.0f, closed);
  EXPECT_EQ(door.collisionShape, closed);
  EXPECT_EQ(Get(RunDoorProperty, kObjectDoor, u"OpenStyle"), Variant::Byte(0));
  EXPECT_NE(Raised([&] { Set(RunDoorProperty, kObjectDoor, u"OpenStyle", Variant::Text(u"sideways")); }),
            "no error");
}

// Each assignment is checked through the accessor that drawing reads. A tile X of 9 is clamped to
// 7 and -2 to 0, and NoDraw turns any nonzero value into 1.
TEST_F(MapObjectPropertiesTest, DoorLookIsTheStoredFieldsDrawingReads) {
  struct Case {
    const char16_t* identifier;
    Variant value;
    std::function<std::int64_t(Door&)> stored;
    std::int64_t expected;
  } cases[] = {
      {u"TileX", Variant::Long(9), [](Door& d) { return DoorTileX(d); }, 7},
      {u"TileX", Variant::Long(-2), [](Door& d) { return DoorTileX(d); }, 0},
      {u"TileY", Variant::Long(3), [](Door& d) { return DoorTileY(d); }, 3},
      {u"Color", Variant::Long(0x112233), [](Door& d) { return DoorColour(d); }, 0x112233},
      {u"Specular", Variant::Long(-1), [](Door& d) { return DoorSpecular(d); }, -1},
      {u"ShadowColor", Variant::Long(0x40000000), [](Door& d) { return DoorShadowColour(d); }, 0x40000000},
      {u"Shadow", Variant::Text(u"on"), [](Door& d) { return DoorCastsShadow(d); }, 1},
      {u"Face", Variant::Text(u"yes"), [](Door& d) { return DoorFace(d); }, 1},
      {u"NoDraw", Variant::Long(5), [](Door& d) { return DoorNoDraw(d); }, 1},
      {u"NoRect", Variant::Text(u"true"), [](Door& d) { return d.Inactive(); }, 1},
      {u"X", Variant::Double(-12.5), [](Door& d) { return static_cast<std::int64_t>(d.x * 10); }, -125},
  };
  for (const Case& c : cases) {
    Set(RunDoorProperty, kObjectDoor, c.identifier, c.value);
    EXPECT_EQ(c.stored(TheMap().doors[0]), c.expected) << Utf16ToUtf8(c.identifier);
  }
  // Small fields such as TileY and Shadow read back as Byte values.
  EXPECT_EQ(Get(RunDoorProperty, kObjectDoor, u"TileY"), Variant::Byte(3));
  EXPECT_EQ(Get(RunDoorProperty, kObjectDoor, u"Shadow"), Variant::Byte(1));
}

TEST_F(MapObjectPropertiesTest, NamesFullNamesAndIdentifiersAKindLacks) {
  // A full name is '|', the map's file name, ':' and the object's name.
  EXPECT_EQ(Get(RunDoorProperty, kObjectDoor, u"FullName"), Variant::Text(u"|Town:Gate"));
  EXPECT_EQ(Get(RunZoneProperty, kObjectZone, u"FullName"), Variant::Text(u"|Town:Square"));
  for (const ObjectKindEntry entry : {RunDoorProperty, RunZoneProperty}) {
    const std::int32_t kind = entry == RunDoorProperty ? kObjectDoor : kObjectZone;
    // Assigning a full name raises error -1 with a fixed message for both doors and zones.
    EXPECT_EQ(Raised([&] { Set(entry, kind, u"FullName", Variant::Text(u"x")); }),
              "-1 You cannot change the full name of something.");
    // Doors and zones have no Title: it does nothing.
    EXPECT_TRUE(Get(entry, kind, u"Title").IsEmpty());
    EXPECT_EQ(Raised([&] { Set(entry, kind, u"Title", Variant::Text(u"x")); }), "no error");
  }
  // The speaker was given no name, so reading its name is empty.
  EXPECT_TRUE(Get(RunSpeakerProperty, kObjectSpeaker, u"Name").IsEmpty());
  Set(RunDoorProperty, kObjectDoor, u"Name", Variant::Text(u"Back gate"));
  Set(RunLightProperty, kObjectLight, u"Title", Variant::Text(u"Street lamp"));
  EXPECT_EQ(TheMap().doors[0].name, u"Back gate");
  EXPECT_EQ(TheMap().lights[0].displayName, u"Street lamp");
  // Setting a door's Title did nothing, and the zone's display name also stays empty.
  EXPECT_TRUE(TheMap().zones[0].displayName.empty());
}

// Each case compares the new colour with the stored 100,100,100. A change whose squared channel
// differences add up to 18 or less is dropped, and 25 is kept. For example, 0x696464 differs by
// (5,0,0), giving 25, so red becomes 105. A read adds full alpha, so the last colour, 0x00FFFF,
// reads as 0xFF00FFFF, a negative Long.
TEST_F(MapObjectPropertiesTest, LightColourDropsSmallChangesAndReadsWithFullAlpha) {
  struct Case {
    std::int32_t assigned;
    std::uint8_t red, green, blue;
  } cases[] = {
      {0x686464, 100, 100, 100},  // (4, 0, 0): 16, dropped
      {0x666666, 100, 100, 100},  // (2, 2, 2): 12, dropped
      {0x676764, 100, 100, 100},  // (3, 3, 0): 18, dropped
      {0x696464, 105, 100, 100},  // (5, 0, 0): 25, kept
      {0x0000FF, 0, 0, 255},
      {0x00FFFF, 0, 255, 255},
  };
  for (const Case& c : cases) {
    Set(RunLightProperty, kObjectLight, u"Color", Variant::Long(c.assigned));
    const Light& light = TheMap().lights[0];
    EXPECT_EQ(light.red, c.red) << std::hex << c.assigned;
    EXPECT_EQ(light.green, c.green) << std::hex << c.assigned;
    EXPECT_EQ(light.blue, c.blue) << std::hex << c.assigned;
  }
  const Variant read = Get(RunLightProperty, kObjectLight, u"Color");
  EXPECT_EQ(read, Variant::Long(static_cast<std::int32_t>(0xFF00FFFFu)));
  EXPECT_LT(read.AsLong(), 0);
}

TEST_F(MapObjectPropertiesTest, LightOnAndRadius) {
  Map& map = TheMap();
  // An 8 by 8 by 1 sector grid is set up so that the light's sector entries can be counted.
  map.sectorGrid.columns = 8, map.sectorGrid.rows = 8, map.sectorGrid.levels = 1;
  map.sectorGrid.cells.resize(64);
  // Counts the cells whose light list holds light 0.
  auto cellsHolding = [&] {
    std::int32_t count = 0;
    for (SectorCell& cell : map.sectorGrid.cells) count += std::count(cell.lights.begin(), cell.lights.end(), 0) > 0;
    return count;
  };

  // On is stored as given, so 2 stays 2 and reads back as a Byte.
  Set(RunLightProperty, kObjectLight, u"On", Variant::Long(2));
  EXPECT_EQ(map.lights[0].enabled, 2);
  EXPECT_EQ(Get(RunLightProperty, kObjectLight, u"On"), Variant::Byte(2));

  // On: the radius moves the light's sector entries and its reach.
  Set(RunLightProperty, kObjectLight, u"Radius", Variant::Long(100));
  EXPECT_EQ(map.lights[0].radius, 100);
  EXPECT_EQ(map.lights[0].enabled, 2);
  // With the light on, the reach becomes the radius squared plus one: 100 gives 10001 and 10 gives
  // 101.
  EXPECT_EQ(map.lights[0].nearestBlockedSquared, 10001.0f);
  EXPECT_GE(map.lights[0].clearDistanceSquared, 10001.0f);
  // A radius of 100 around (200,200) covers 3 by 3 cells, and a radius of 10 covers only the
  // light's own cell.
  EXPECT_EQ(cellsHolding(), 9);  // x and y 100..300: cells 0..2
  Set(RunLightProperty, kObjectLight, u"Radius", Variant::Long(10));
  EXPECT_EQ(cellsHolding(), 1);
  EXPECT_EQ(map.lights[0].nearestBlockedSquared, 101.0f);

  // The same radius again changes nothing, not even a reach set elsewhere.
  map.lights[0].nearestBlockedSquared = 7.0f;
  Set(RunLightProperty, kObjectLight, u"Radius", Variant::Long(10));
  EXPECT_EQ(map.lights[0].nearestBlockedSquared, 7.0f);

  // A radius of zero or below is clamped to 1.
  Set(RunLightProperty, kObjectLight, u"Radius", Variant::Long(0));
  EXPECT_EQ(map.lights[0].radius, 1);
  Set(RunLightProperty, kObjectLight, u"Radius", Variant::Long(-40));
  EXPECT_EQ(map.lights[0].radius, 1);

  // Off: the radius is only stored.
  Set(RunLightProperty, kObjectLight, u"On", Variant::Text(u"0"));
  EXPECT_EQ(map.lights[0].enabled, 0);
  const float reach = map.lights[0].nearestBlockedSquared;
  Set(RunLightProperty, kObjectLight, u"Radius", Variant::Long(60));
  EXPECT_EQ(map.lights[0].radius, 60);
  EXPECT_EQ(map.lights[0].nearestBlockedSquared, reach);
  // 256 is refused with an error whose text starts with 6.
  EXPECT_EQ(Raised([&] { Set(RunLightProperty, kObjectLight, u"On", Variant::Long(256)); }).substr(0, 2), "6 ");
}

TEST_F(MapObjectPropertiesTest, LightAndSpeakerMovesAndDeletingALight) {
  // Position is called like a method, with a map name and x, y and z. A map name that matches no
  // map raises an error.
  Get(RunLightProperty, kObjectLight, u"Position", {Variant::Text(u"Town"), Variant::Long(64), Variant::Double(96.5),
                                                     Variant::Long(8)});
  const Light& light = TheMap().lights[0];
  EXPECT_EQ(std::vector<float>({light.x, light.y, light.z}), std::vector<float>({64.0f, 96.5f, 8.0f}));
  Get(RunSpeakerProperty, kObjectSpeaker, u"Position", {Variant::Text(u"Town"), Variant::Long(1), Variant::Long(2),
                                                         Variant::Long(3)});
  const Speaker& speaker = TheMap().speakers[0];
  EXPECT_EQ(std::vector<float>({speaker.x, speaker.y, speaker.z}), std::vector<float>({1.0f, 2.0f, 3.0f}));
  EXPECT_NE(Raised([&] { Get(RunLightProperty, kObjectLight, u"Position", Texts({u"Nowhere", u"1", u"2", u"3"})); }),
            "no error");

  TheMap().lights[0].enabled = 1;
  // Deleting a light leaves its entry in the list, turned off and with no name.
  Get(RunLightProperty, kObjectLight, u"Delete");
  ASSERT_EQ(TheMap().lights.size(), 1u);
  EXPECT_EQ(TheMap().lights[0].enabled, 0);
  EXPECT_EQ(TheMap().lights[0].name, u"");
}

TEST_F(MapObjectPropertiesTest, ZoneSidesAndPositionMarkTheZoneChanged) {
  Zone& zone = TheMap().zones[0];
  struct Case {
    const char16_t* side;
    std::int32_t CollisionBox::*field;
  } sides[] = {
      {u"Left", &CollisionBox::left},   {u"Top", &CollisionBox::top},     {u"Right", &CollisionBox::right},
      {u"Bottom", &CollisionBox::bottom}, {u"Floor", &CollisionBox::front}, {u"Ceiling", &CollisionBox::back},
  };
  // The values -100000, -66667, -33334, -1, 33332 and 66665 go to the six sides in turn, so each
  // one can be told apart. Every side reads back its value and marks the zone as moved.
  std::int32_t value = -100000;
  for (const Case& c : sides) {
    ZoneMoved(zone) = 0;
    Set(RunZoneProperty, kObjectZone, c.side, Variant::Long(value));
    EXPECT_EQ(zone.shape.rectangles[0].*c.field, value) << Utf16ToUtf8(c.side);
    EXPECT_EQ(Get(RunZoneProperty, kObjectZone, c.side), Variant::Long(value));
    EXPECT_EQ(ZoneMoved(zone), 1) << Utf16ToUtf8(c.side);
    value += 33333;
  }
  ZoneMoved(zone) = 0;
  // With four values, Position sets left, top, right and bottom and keeps the floor and ceiling
  // from the loop. With six, it sets all of them.
  Get(RunZoneProperty, kObjectZone, u"Position", Longs({1, 2, 3, 4}));
  EXPECT_EQ(zone.shape.rectangles[0], (CollisionBox{1, 2, 3, 4, 33332, 66665, {}}));
  EXPECT_EQ(ZoneMoved(zone), 1);
  Get(RunZoneProperty, kObjectZone, u"Position", Longs({5, 6, 7, 8, -9, 10}));
  EXPECT_EQ(zone.shape.rectangles[0], (CollisionBox{5, 6, 7, 8, -9, 10, {}}));
  Set(RunZoneProperty, kObjectZone, u"Block", Variant::Text(u"on"));
  EXPECT_EQ(zone.Blocking(), 1);

  // A zone with no box raises an error starting with 9 when a side is read.
  zone.shape.rectangles.clear();
  EXPECT_EQ(Raised([&] { Get(RunZoneProperty, kObjectZone, u"Left"); }).substr(0, 2), "9 ");
}

TEST_F(MapObjectPropertiesTest, ZoneDeleteLetsEveryActorLeaveAndEmptiesTheZoneInPlace) {
  // Zone 0 has a trigger that marks once for each actor leaving. Ann touches zone 0, and Cid
  // touches zones 1 and 0.
  Map& map = TheMap();
  map.zones.emplace_back().name = u"Well";
  Trigger left;
  left.event = kEventZoneLeftActor;
  left.script = MakeScript(u"Mark(1)");
  map.zones[0].triggers.push_back(left);
  for (const char16_t* name : {u"Ann", u"Bob", u"Cid"}) map.actors.emplace_back().name = name;
  TouchingZones(map.actors[0]).push_back({0, 0});
  TouchingZones(map.actors[2]).push_back({1, 0});
  TouchingZones(map.actors[2]).push_back({0, 0});
  map.zones[0].Blocking() = 1;

  // The zone list keeps both entries. Zone 0 is emptied in place, so Well stays at index 1 and
  // Cid's entry for it stays valid.
  Get(RunZoneProperty, kObjectZone, u"Delete");
  ASSERT_EQ(map.zones.size(), 2u);
  EXPECT_EQ(map.zones[0].name, u"");
  EXPECT_EQ(map.zones[0].Blocking(), 0);
  EXPECT_EQ(map.zones[0].Disabled(), 1);
  EXPECT_EQ(map.zones[1].name, u"Well");
  EXPECT_TRUE(TouchingZones(map.actors[0]).empty());
  ASSERT_EQ(TouchingZones(map.actors[2]).size(), 1u);
  EXPECT_EQ(TouchingZones(map.actors[2])[0].first, 1);
  // Two marks: the leave trigger ran once for Ann and once for Cid.
  EXPECT_EQ(Marks().size(), 2u);
}

TEST_F(MapObjectPropertiesTest, SpawnCountersClampAtZeroAndChildrenAreReadOnly) {
  struct Case {
    const char16_t* identifier;
    std::int32_t Spawn::*field;
  } counters[] = {
      {u"Delay", &Spawn::delay},         {u"Interval", &Spawn::interval}, {u"Count", &Spawn::count},
      {u"Proximity", &Spawn::proximity}, {u"Simultaneous", &Spawn::simultaneous},
      {u"Born", &Spawn::born},           {u"Died", &Spawn::died},         {u"Time", &Spawn::time},
  };
  Spawn& spawn = TheMap().spawns[0];
  // Each counter clamps -10 to 0 and keeps a large positive value as it is.
  for (const Case& c : counters) {
    Set(RunSpawnProperty, kObjectSpawn, c.identifier, Variant::Long(-10));
    EXPECT_EQ(spawn.*c.field, 0) << Utf16ToUtf8(c.identifier);
    Set(RunSpawnProperty, kObjectSpawn, c.identifier, Variant::Long(2000000000));
    EXPECT_EQ(spawn.*c.field, 2000000000) << Utf16ToUtf8(c.identifier);
  }
  // The X position is not clamped, so -10 is stored.
  Set(RunSpawnProperty, kObjectSpawn, u"X", Variant::Long(-10));
  EXPECT_EQ(spawn.x, -10.0f);
  // Reset zeroes time, born and died but keeps the count.
  Get(RunSpawnProperty, kObjectSpawn, u"Reset");
  EXPECT_EQ(spawn.time, 0);
  EXPECT_EQ(spawn.born, 0);
  EXPECT_EQ(spawn.died, 0);
  EXPECT_EQ(spawn.count, 2000000000);

  // With no linked actor, both child reads are empty.
  EXPECT_EQ(Get(RunSpawnProperty, kObjectSpawn, u"ChildActor"), Variant::Text(u""));
  EXPECT_EQ(Get(RunSpawnProperty, kObjectSpawn, u"Child"), Variant::Text(u""));
  TheMap().actors.emplace_back().name = u"Character 12";
  TheMap().spawns[0].linkedActor = 0;
  // Child gives what follows "Character " in the linked actor's name, and ChildActor gives the
  // actor's full name.
  EXPECT_EQ(Get(RunSpawnProperty, kObjectSpawn, u"Child"), Variant::Text(u"12"));
  EXPECT_EQ(Get(RunSpawnProperty, kObjectSpawn, u"ChildActor"), Variant::Text(u"|Town:Character 12"));
  for (const char16_t* child : {u"Child", u"ChildActor"}) {
    EXPECT_EQ(Raised([&] { Set(RunSpawnProperty, kObjectSpawn, child, Variant::Text(u"x")); }),
              "-1 You cannot change the child of the spawn. This was attempted on spawn \"Nest\".");
  }
  TheMap().actors[0].name = u"Guard";
  // With a linked actor whose name lacks that prefix, reading Child raises an error.
  EXPECT_NE(Raised([&] { Get(RunSpawnProperty, kObjectSpawn, u"Child"); }), "no error");
  // An index of 1 is past the one-actor list, so reading ChildActor raises an error starting with
  // 9.
  TheMap().spawns[0].linkedActor = 1;  // past the list
  EXPECT_EQ(Raised([&] { Get(RunSpawnProperty, kObjectSpawn, u"ChildActor"); }).substr(0, 2), "9 ");
}

TEST_F(MapObjectPropertiesTest, SpeakerOnSoundAndRadius) {
  soundSets.resize(2);
  soundSets[0].name = u"Birds";
  soundSets[1].name = u"Rain";
  Speaker& speaker = TheMap().speakers[0];
  EXPECT_EQ(Get(RunSpeakerProperty, kObjectSpeaker, u"Sound"), Variant::Text(u""));
  // The sound is stored as the index of the named sound set: Rain is 1.
  Set(RunSpeakerProperty, kObjectSpeaker, u"Sound", Variant::Text(u"Rain"));
  EXPECT_EQ(speaker.soundSet, 1);
  EXPECT_EQ(Get(RunSpeakerProperty, kObjectSpeaker, u"Sound"), Variant::Text(u"Rain"));
  // A name that matches no sound set raises an error and keeps the old index.
  EXPECT_NE(Raised([&] { Set(RunSpeakerProperty, kObjectSpeaker, u"Sound", Variant::Text(u"Wind")); }), "no error");
  EXPECT_EQ(speaker.soundSet, 1);
  Set(RunSpeakerProperty, kObjectSpeaker, u"On", Variant::Long(1));
  EXPECT_EQ(speaker.enabled, 1);
  Set(RunSpeakerProperty, kObjectSpeaker, u"Radius", Variant::Long(300));
  EXPECT_EQ(Get(RunSpeakerProperty, kObjectSpeaker, u"Radius"), Variant::Long(300));
  EXPECT_EQ(Get(RunSpeakerProperty, kObjectSpeaker, u"On"), Variant::Byte(1));
}

// For every kind, object index 1 is past a list of one, and map index 5 is past the maps. Both
// raise an error whose text starts with 9.
TEST_F(MapObjectPropertiesTest, ReferencesPastTheirListOrMapAreErrorNine) {
  struct Case {
    ObjectKindEntry entry;
    std::int32_t kind;
    const char16_t* identifier;
  } cases[] = {
      {RunDoorProperty, kObjectDoor, u"Name"},     {RunLightProperty, kObjectLight, u"Name"},
      {RunZoneProperty, kObjectZone, u"Name"},     {RunSpawnProperty, kObjectSpawn, u"X"},
      {RunSpeakerProperty, kObjectSpeaker, u"On"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Raised([&] { Read(c.entry, c.kind, 1, c.identifier, {}, 0); }).substr(0, 2), "9 ");
    EXPECT_EQ(Raised([&] { Read(c.entry, c.kind, 0, c.identifier, {}, 5); }).substr(0, 2), "9 ");
  }
}

// A script renames an object and finds it by its new name, and no longer by
// its old one, in the same run: the name look-ups follow every rename.
TEST_F(MapObjectPropertiesTest, ARenamedObjectIsFoundByItsNewNameOnly) {
  // The object executor and actor properties are installed so that scripts can resolve Door(...),
  // Char(...) and the other look-ups.
  InstallObjectExecutor();
  InstallActorProperties();
  gameData.statistics.emplace_back().name = u"Strength";
  projectState.equipmentAreas.emplace_back().name = u"Head";
  // Char("Bob") finds the actor named "Character Bob", so the look-up adds that prefix to the name
  // it is given.
  TheMap().actors.emplace_back().name = u"Character Bob";
  struct Case {
    const char16_t* rename;
    const char16_t* byNewName;
    const char16_t* newName;
    const char16_t* byOldName;
  } cases[] = {
      {u"SET Door(\"Gate\").Name = \"Portal\"", u"Door(\"Portal\").Name", u"Portal", u"Door(\"Gate\").Name"},
      {u"SET Zone(\"Square\").Name = \"Plaza\"", u"Zone(\"Plaza\").Name", u"Plaza", u"Zone(\"Square\").Name"},
      {u"SET Light(\"Lamp\").Name = \"Torch\"", u"Light(\"Torch\").Name", u"Torch", u"Light(\"Lamp\").Name"},
      {u"SET Stat(\"Strength\").Name = \"Might\"", u"Stat(\"Might\").Name", u"Might",
       u"Stat(\"Strength\").Name"},
      {u"SET Equipment(\"Head\").Name = \"Crown\"", u"Equipment(\"Crown\").Name", u"Crown",
       u"Equipment(\"Head\").Name"},
      {u"SET Char(\"Bob\").Name = \"Rob\"", u"Char(\"Rob\").Name", u"Rob", u"Char(\"Bob\").Name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.rename));
    // The script renames, marks the name read through the new name, then reads through the old
    // name.
    const std::u16string script = std::u16string(c.rename) + u"\r\nMark(" + c.byNewName + u")\r\nMark(" +
                                  c.byOldName + u")";
    calls_.clear();
    // The error comes from the third line, and only the first mark was made, so the old name no
    // longer finds the object.
    EXPECT_NE(ErrorOfScript(script), "");  // the old name is gone
    EXPECT_EQ(Marks(), (std::vector<Variant>{Variant::Text(c.newName)}));
  }
}

}  // namespace
}  // namespace kiv::test
