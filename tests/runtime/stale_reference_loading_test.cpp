// Script commands that load a map or an interface, or run scripts, in the
// middle of their work. Records fetched before such a load move in memory;
// run under AddressSanitizer these tests fail on any executor that keeps one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "running_sample_game.h"
#include "world/reference_fields.h"

namespace kiv::test {
namespace {

using StaleReferenceLoadingTest = RunningSampleGameTest;

// Every way of sending an actor to another map loads "Vault" when it is not
// loaded yet; Bob's Loaded script then adds actors to both maps before the
// actor arrives.
TEST_F(StaleReferenceLoadingTest, SendingAnActorToAMapNotLoadedYetStaysSound) {
  struct Case {
    const char16_t* script;
    float x, y;  // where the guard arrives
  };
  const Case cases[] = {
      {u"Actor(\"Guard 2\").Position(\"Vault\", 64, 64, 0, \"Down\")", 80, 80},
      {u"Actor(\"Guard 2\").Position2(\"Vault\", 64, 72)", 64, 72},
      {u"Actor(\"Guard 2\").Position3(\"Vault\", 64, 72, 0)", 64, 72},
      {u"Actor(\"Guard 2\").Goto(\"Vault\", 64, 72, 0)", 64, 72},
      {u"Actor(\"Guard 2\").GotoClose(\"Vault\", 64, 72, 0)", 64, 72},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.script));
    Clear();
    StartWithVaultUnloaded();
    const Actor before = gameData.maps[town_].actors.at(2);
    ASSERT_EQ(before.name, u"Guard 2");

    RunOnTown(c.script);
    EXPECT_EQ(LastRunError(), "");
    EXPECT_TRUE(WorldMoved());
    const std::int32_t vault = MapNamedAnyCase(u"Vault");
    ASSERT_GE(vault, 0);
    const std::vector<Actor>& arrived = gameData.maps[vault].actors;
    ASSERT_EQ(arrived.size(), 1u + kAddedPerLoad + 1u);
    EXPECT_EQ(arrived.front().name, u"Bob");
    EXPECT_EQ(arrived.back().name, u"Guard 2");
    EXPECT_EQ(arrived.back().x, c.x);
    EXPECT_EQ(arrived.back().y, c.y);
    // The record left behind has its old place back.
    const std::vector<Actor>& town = gameData.maps[town_].actors;
    ASSERT_EQ(town.size(), 3u + kAddedPerLoad);
    EXPECT_EQ(town[2].x, before.x);
    EXPECT_EQ(town[2].y, before.y);
    EXPECT_EQ(Visited(), (std::vector<std::u16string>{u"Town", u"552 Vault", u"553 Vault"}));
  }
}

// An actor named with the map "Vault" in front: a test against any map loads
// the map (the other actor is on another map: no hit), as does the actor
// resolver itself; a name that must be on the actor's own map is refused
// without loading it.
TEST_F(StaleReferenceLoadingTest, AnActorNamedOnAMapNotLoadedYet) {
  struct Case {
    const char16_t* script;
    bool loads;
    std::int32_t gold;  // what the script leaves in the global Gold
    const char* error;  // "" none
  };
  const Case cases[] = {
      {u"SET Gold = Actor(\"Guard\").CollisionActor(\"Town\", 100, 120, 0, 0, \"|Vault:Bob\")", true, 0, ""},
      {u"SET Gold = Actor(\"Guard\").CollisionActor(\"Vault\", 100, 120, 0, 0, \"|Vault:Bob\")", true, 1, ""},
      {u"SET Gold = Actor(\"Guard\").CollisionActor(\"Vault\", 200, 120, 0, 0, \"|Vault:Bob\")", true, 0, ""},
      {u"SET Gold = Actor(\"|Vault:Bob\").X", true, 100, ""},
      {u"Actor(\"Guard\").FaceActor(\"|Vault:Bob\", \"z\")", false, 50,
       "Error: Expecting character in map \"Town\" and not \"vault\"."},
      {u"SET Actor(\"Guard\").AIFocusActor = \"|Vault:Bob\"", false, 50,
       "Error: Expecting actor in map \"Town\" and not \"vault\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.script));
    Clear();
    StartWithVaultUnloaded();
    RunOnTown(c.script);
    EXPECT_EQ(LastRunError(), c.error);
    EXPECT_EQ(MapNamedAnyCase(u"Vault") >= 0, c.loads);
    EXPECT_EQ(VarToDouble(GlobalValue(u"Gold")), c.gold);
    if (!c.loads) continue;
    EXPECT_TRUE(WorldMoved());
    EXPECT_EQ(gameData.maps[town_].actors.size(), 3u + kAddedPerLoad);
    EXPECT_EQ(Visited(), (std::vector<std::u16string>{u"Town", u"552 Vault", u"553 Vault"}));
  }
}

// The interface is loaded by the assignment; the actor then carries copies of
// its fields, none selected.
TEST_F(StaleReferenceLoadingTest, AnActorGivenAnInterfaceNotLoadedYet) {
  StartWithVaultUnloaded();
  gameData.maps[town_].actors.at(1).carriedIndex = 0;
  RunOnTown(u"SET Actor(\"Guard\").Interface = \"Panel\"\r\nSET Gold = Actor(\"Guard\").Interface");
  EXPECT_EQ(LastRunError(), "");
  EXPECT_TRUE(MapsMoved());
  const std::int32_t panel = InterfaceNamed(u"Panel");
  ASSERT_GE(panel, 0);
  const Actor& guard = gameData.maps[town_].actors.at(1);
  EXPECT_EQ(guard.mapReference.kind, panel);
  std::vector<std::u16string> carried;
  for (const Field& field : guard.carriedFields) carried.push_back(field.name);
  EXPECT_EQ(carried, (std::vector<std::u16string>{u"Gauge", u"Label"}));
  EXPECT_EQ(guard.carriedIndex, -1);
  EXPECT_EQ(GlobalValue(u"Gold"), Variant::Text(u"Panel"));
}

// The field moves to an interface that the move itself loads.
TEST_F(StaleReferenceLoadingTest, AFieldMovedToAnInterfaceNotLoadedYet) {
  StartWithVaultUnloaded();
  const std::int32_t hud = InterfaceNamed(u"Hud");
  ASSERT_GE(hud, 0);
  const std::vector<Field>& hudFields = gameData.maps[hud].fields;
  ASSERT_EQ(hudFields.size(), 3u);
  ASSERT_EQ(hudFields[1].name, u"Score");
  RunOnTown(u"Field(\"|Hud:Score\").Position2(\"Panel\", 10, 20, 3)");
  EXPECT_EQ(LastRunError(), "");
  EXPECT_TRUE(MapsMoved());
  const std::int32_t panel = InterfaceNamed(u"Panel");
  ASSERT_GE(panel, 0);
  const std::vector<Field>& fields = gameData.maps[panel].fields;
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[2].name, u"Score");
  EXPECT_EQ(fields[2].x, 10.0f);
  EXPECT_EQ(fields[2].y, 20.0f);
  EXPECT_EQ(fields[2].z, 3.0f);
  // The old entry leaves the Hud's list at the next update, its references moving to the copy.
  EXPECT_EQ(gameData.maps[hud].fields.at(1).removeMark, 2);
}

// Copying "Bob" loads his map (his Loaded script fills both maps), then the
// copy joins the Town and raises its Loaded event, whose script adds more
// actors, before its existence event.
TEST_F(StaleReferenceLoadingTest, SpawningAnActorOfAMapNotLoadedYet) {
  StartWithVaultUnloaded();
  RunOnTown(u"Map(\"Town\").SpawnActor(\"|Vault:Bob\", \"Bob copy\", 96, 104, 0, \"Down\")");
  EXPECT_EQ(LastRunError(), "");
  EXPECT_TRUE(WorldMoved());
  EXPECT_EQ(Visited(),
            (std::vector<std::u16string>{u"Town", u"552 Vault", u"553 Vault", u"552 Town", u"553 Town"}));
  const std::int32_t vault = MapNamedAnyCase(u"Vault");
  ASSERT_GE(vault, 0);
  EXPECT_EQ(gameData.maps[vault].actors.size(), 1u + kAddedPerLoad);
  const std::vector<Actor>& town = gameData.maps[town_].actors;
  const std::size_t copyAt = 3u + kAddedPerLoad;
  ASSERT_EQ(town.size(), copyAt + 1u + 2u * kAddedPerLoad);
  const Actor& copy = town[copyAt];
  EXPECT_EQ(copy.name, u"Bob copy");
  EXPECT_EQ(copy.x, 96.0f);
  EXPECT_EQ(copy.y, 104.0f);
  EXPECT_EQ(copy.removed, 0);
  // The copy runs its own registered scripts, not Bob's.
  ASSERT_EQ(copy.triggers.size(), 2u);
  EXPECT_NE(copy.triggers[0].script.index, gameData.maps[vault].actors[0].triggers[0].script.index);
  // The actors the scripts made come from the Guard template.
  const Actor& extra = town[3];
  EXPECT_EQ(extra.name, u"Extra");
  EXPECT_EQ(extra.templateIndex, 0);
  ASSERT_FALSE(extra.parts.empty());
  EXPECT_EQ(extra.parts[0].spriteSet, 0);  // the villager
  EXPECT_EQ(extra.x, 48.0f);
}

// The interface's own events run by Update, Navigate and Cancel load "Vault",
// whose Loaded script fills the world, while the command is still running.
TEST_F(StaleReferenceLoadingTest, InterfaceEventsThatLoadAMapMidCommand) {
  struct Case {
    const char16_t* script;
    std::size_t event;  // the interface's event the command runs
  };
  const Case cases[] = {
      {u"Interface(\"Hud\").Update", 0},
      {u"Interface(\"Hud\").Cancel", 1},
      {u"Interface(\"Hud\").Navigate(\"left\")", 2},
      {u"Interface(\"Hud\").Navigate(\"down\")", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.script));
    Clear();
    StartWithVaultUnloaded();
    const std::int32_t hud = InterfaceNamed(u"Hud");
    ASSERT_GE(hud, 0);
    RunOnTown(u"Interface(\"Hud\").Show(1, 0)");
    gameData.maps[hud].eventScripts[c.event] =
        Registered(u"Collection.Add(Visited, Map(\"Vault\").Title & \" \" & Interface(\"Hud\").On)");
    RunOnTown(c.script);
    EXPECT_EQ(LastRunError(), "");
    EXPECT_TRUE(WorldMoved());
    EXPECT_EQ(Visited(), (std::vector<std::u16string>{u"Town", u"552 Vault", u"553 Vault", u"Vault 1"}));
    EXPECT_EQ(gameData.maps[town_].actors.size(), 3u + kAddedPerLoad);
  }
}

// Deleting the zone makes every actor in it leave; the zone's LeftActor script
// loads "Vault", whose Loaded script adds actors to the Town mid-loop.
TEST_F(StaleReferenceLoadingTest, AZoneDeletedWhileItsLeftActorScriptLoadsAMap) {
  StartWithVaultUnloaded();
  Zone& market = gameData.maps[town_].zones.at(0);
  ASSERT_EQ(market.name, u"Market");
  Trigger left;
  left.event = SymbolIntern(u"Trigger.Zone.LeftActor");
  left.script = Registered(u"Collection.Add(Visited, \"left \" & Map(\"Vault\").Title)");
  market.triggers = {left};
  // The hero and the guard stand in the zone, as the Character System's last tick found them.
  for (const std::size_t actor : {0u, 1u}) TouchingZones(gameData.maps[town_].actors.at(actor)) = {{0, 100}};
  RunOnTown(u"Zone(\"Market\").Delete");
  EXPECT_EQ(LastRunError(), "");
  EXPECT_TRUE(WorldMoved());
  EXPECT_EQ(Visited(),
            (std::vector<std::u16string>{u"Town", u"552 Vault", u"553 Vault", u"left Vault", u"left Vault"}));
  for (Actor& actor : gameData.maps[town_].actors) {
    for (const ValuePair& zone : TouchingZones(actor))
      EXPECT_NE(zone.first, 0) << "still in the deleted zone";
  }
}

// The party's hero and guard gain experience in party order; the hero's
// level-up script takes the guard out of the party and loads "Vault", whose
// Loaded script fills the world. The guard, no longer in play, gains nothing.
TEST_F(StaleReferenceLoadingTest, ALevelScriptThatRemovesAMemberAndLoadsAMap) {
  StartWithVaultUnloaded();
  ASSERT_EQ(projectState.players.size(), 1u);
  Player& player = projectState.players[0];
  ASSERT_EQ(player.party.size(), 1u);
  player.mapIndex = town_;
  player.party[0].character = 0;  // "Hero"
  player.party.push_back(player.party[0]);
  player.party[1].character = 1;  // "Guard"
  for (PartyMember& member : player.party) {
    member.level = member.minLevel;
    member.experience = 0;
  }
  ASSERT_LT(player.party[0].level, player.party[0].maxLevel);
  systemScripts[5] = Registered(
      u"SET Main.Member(\"Guard\").InParty = 0\r\n"
      u"Collection.Add(Visited, \"level \" & Map(\"Vault\").Title)");
  RunOnTown(u"Main.Experience(1000000)");
  EXPECT_EQ(LastRunError(), "");
  EXPECT_TRUE(WorldMoved());
  EXPECT_EQ(Visited(), (std::vector<std::u16string>{u"Town", u"552 Vault", u"553 Vault", u"level Vault"}));
  const Player& after = projectState.players[0];
  ASSERT_EQ(after.party.size(), 2u);
  EXPECT_EQ(after.party[0].level, after.party[0].maxLevel);
  EXPECT_EQ(after.party[1].level, after.party[1].minLevel);
  EXPECT_EQ(after.party[1].experience, 0);
  EXPECT_NE(gameData.maps[town_].actors.at(1).removed, 0);
}

}  // namespace
}  // namespace kiv::test
