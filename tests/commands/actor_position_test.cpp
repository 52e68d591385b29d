// Position of actors on a built world: placing, transfer to another map,
// memorized places, paths, stored moves and collision tests.
#include <memory>
#include <numbers>
#include <string>

#include "actor_properties_fixture.h"
#include "core/angles.h"
#include "script/script_value_ops.h"
#include "script/waits.h"
#include "data/project_state.h"
#include "world/path_finding.h"
#include "support/world_builder.h"

namespace kiv::test {
namespace {

// Each case starts from a 9 by 9 one-layer world. Map 0, Town, holds Bob and Ann. Map 1, Cave, has
// the same ground and no actors, so any record found in Cave was put there by the command under
// test.
class ActorPositionTest : public ActorPropertiesTest {
 protected:
  void SetUp() override {
    ActorPropertiesTest::SetUp();
    world_ = std::make_unique<WorldBuilder>(9, 9, 1);
    world_->M().fileName = u"Town";
    // Bob stands at (48, 48) and Ann 64 pixels east of him on the same row, at (112, 48). The path
    // and collision cases depend on these places.
    bob_ = world_->AddCharacter(48, 48, 0);
    At(bob_).name = u"Character Bob";
    ann_ = world_->AddCharacter(112, 48, 0);
    At(ann_).name = u"Character Ann";
    // A second map of the same ground.
    gameData.maps.Append();
    // Copying the whole map gives Cave the ground of Town. Clearing its actors afterwards keeps
    // the copies of Bob and Ann out of it.
    gameData.maps[1] = gameData.maps[0];
    gameData.maps[1].fileName = u"Cave";
    gameData.maps[1].actors.clear();
  }

  std::unique_ptr<WorldBuilder> world_;
  // Indices of Bob and Ann in Town's actor list, as the builder returned them.
  std::int32_t bob_ = 0, ann_ = 0;
};

std::vector<Variant> Args(std::initializer_list<Variant> values) { return values; }
Variant T(const char16_t* text) { return Variant::Text(text); }
Variant L(std::int32_t n) { return Variant::Long(n); }

TEST_F(ActorPositionTest, PositionOnTheOwnMapByKind) {
  struct Case {
    std::int32_t kind;
    std::vector<Variant> arguments;
    float x, y, z, heading;
  };
  const float east = 0.0f;
  // Character, actor and turret positions add 16 to x and y, so 64, 96 becomes 80, 112. They take
  // the heading from a direction word, where Left, Up, Right and Down give DirectionToAngle of 0,
  // 2, 4 and 6 in these cases, and an empty word keeps the heading. A vehicle is placed at the
  // exact point and takes a number as its heading. A dynamic object takes three coordinates with
  // no map and keeps its heading.
  const std::vector<Case> cases = {
      {kObjectCharacter, Args({T(u"Town"), L(64), L(96), L(4), T(u"Right")}), 80, 112, 4, DirectionToAngle(4)},
      {kObjectActor, Args({T(u"Town"), L(0), L(0), L(0), T(u"")}), 16, 16, 0, 1.0f},
      {kObjectTurret, Args({T(u"Town"), L(32), L(32), L(2), T(u"Up")}), 48, 48, 2, DirectionToAngle(2)},
      {kObjectVehicle, Args({T(u"Town"), L(70), L(71), Variant::Double(2.5)}), 70, 71, 0, 2.5f},
      {kObjectDynamic, Args({L(5), L(6), L(7)}), 5, 6, 7, 1.0f},
  };
  (void)east;
  for (const Case& c : cases) {
    // Every case starts from the origin with heading 1.0, so a case that leaves the heading alone
    // reads back exactly 1.0.
    At(bob_).x = At(bob_).y = At(bob_).z = 0;
    At(bob_).heading = 1.0f;
    On(c.kind, bob_, u"Position", c.arguments);
    EXPECT_EQ(At(bob_).x, c.x) << c.kind;
    EXPECT_EQ(At(bob_).y, c.y) << c.kind;
    EXPECT_EQ(At(bob_).z, c.z) << c.kind;
    EXPECT_FLOAT_EQ(At(bob_).heading, c.heading) << c.kind;
    // A move on the actor's own map never creates a record in Cave.
    EXPECT_EQ(gameData.maps[1].actors.size(), 0u);
  }
}

TEST_F(ActorPositionTest, PositionToAnotherMapLeavesTheOldRecordWhereItWas) {
  At(bob_).heading = 0.5f;
  On(kObjectCharacter, bob_, u"Position", Args({T(u"Cave"), L(64), L(64), L(0), T(u"Down")}));
  // Moving to another map puts a copy of Bob into Cave at the offset place, 64 + 16 = 80, with the
  // Down heading. Bob's record in Town keeps its place and its 0.5 heading.
  ASSERT_EQ(gameData.maps[1].actors.size(), 1u);
  const Actor& moved = gameData.maps[1].actors[0];
  EXPECT_EQ(moved.name, u"Character Bob");
  EXPECT_EQ(moved.x, 80.0f);
  EXPECT_EQ(moved.y, 80.0f);
  EXPECT_FLOAT_EQ(moved.heading, DirectionToAngle(6));
  EXPECT_EQ(At(bob_).x, 48.0f);
  EXPECT_EQ(At(bob_).y, 48.0f);
  EXPECT_EQ(At(bob_).heading, 0.5f);
}

TEST_F(ActorPositionTest, Position2AndPosition3FollowTheirArguments) {
  // Position2 takes the map, then x and y with no 16 offset, then a flag, a height and a
  // direction. With the flag 0, the height 9 is ignored and z stays 0.
  On(kObjectCharacter, bob_, u"Position2", Args({T(u"Town"), L(64), L(65), L(0), L(9), L(1)}));
  EXPECT_EQ(At(bob_).x, 64.0f);
  EXPECT_EQ(At(bob_).y, 65.0f);
  EXPECT_EQ(At(bob_).z, 0.0f);  // no height without the flag
  // With the flag 1, the height 3 becomes z, and Down gives a heading of pi / 2.
  On(kObjectCharacter, bob_, u"Position2", Args({T(u"Town"), L(66), L(67), L(1), L(3), T(u"Down")}));
  EXPECT_EQ(At(bob_).z, 3.0f);
  EXPECT_FLOAT_EQ(At(bob_).heading, static_cast<float>(std::numbers::pi / 2));
  // Position3 stores its last number unchanged as the heading, 0.25 here, while its third number,
  // 2, becomes z.
  On(kObjectCharacter, bob_, u"Position3", Args({T(u"Town"), L(40), L(41), L(2), L(1), Variant::Double(0.25)}));
  EXPECT_EQ(At(bob_).x, 40.0f);
  EXPECT_EQ(At(bob_).y, 41.0f);
  EXPECT_EQ(At(bob_).z, 2.0f);
  EXPECT_EQ(At(bob_).heading, 0.25f);
}

TEST_F(ActorPositionTest, CoordinatesMoveTheFloorAndTheFloorCannotBeSet) {
  At(bob_).floorHeight = 99.0f;
  // Assigning a coordinate samples the floor again under the actor, so the 99 set above is
  // replaced by the flat ground's 0.
  Assign(kObjectCharacter, bob_, u"X", L(60));
  EXPECT_EQ(At(bob_).x, 60.0f);
  EXPECT_EQ(At(bob_).floorHeight, 0.0f);
  // Floor reads back as a Single, and assigning it raises the error below with number -1.
  EXPECT_EQ(Read(kObjectCharacter, bob_, u"Floor"), Variant::Single(0.0f));
  EXPECT_EQ(Raised([&] { Assign(kObjectCharacter, bob_, u"Floor", L(3)); }),
            "-1 You cannot change the percieved level of the floor.");
}

TEST_F(ActorPositionTest, MemorizedPositions) {
  // Restoring before anything was memorized raises a -1 error.
  EXPECT_EQ(Raised([&] { On(kObjectCharacter, bob_, u"PositionMemorized"); }),
            "-1 There is no memorized position for this actor.");
  // After memorizing at (48, 48) and moving x to 80, restoring puts x back at 48 and resets the
  // memorized field to 0.
  On(kObjectCharacter, bob_, u"MemorizePosition");
  At(bob_).x = 80;
  On(kObjectCharacter, bob_, u"PositionMemorized");
  EXPECT_EQ(At(bob_).x, 48.0f);
  EXPECT_EQ(At(bob_).memorized, 0);
}

TEST_F(ActorPositionTest, GotoVariantsOnAPathAndWithout) {
  // (200, 200) lies outside the 9 by 9 map: no path to it.
  const std::string cannot = Raised([&] {
    // For an unreachable target, Goto raises an error whose text contains "cannot walk". Goto2
    // returns 0 instead, and GotoClose raises nothing.
    On(kObjectCharacter, bob_, u"Goto", Args({T(u"Town"), L(900), L(900), L(0), T(u"")}));
  });
  EXPECT_NE(cannot.find("cannot walk"), std::string::npos) << cannot;
  EXPECT_EQ(On(kObjectCharacter, bob_, u"Goto2", Args({T(u"Town"), L(900), L(900), L(0), T(u""), L(0)})).value, L(0));
  EXPECT_EQ(Raised([&] {
              On(kObjectCharacter, bob_, u"GotoClose", Args({T(u"Town"), L(900), L(900), L(0), T(u""), L(0)}));
            }),
            "no error");
  // A resolver error still raises.
  EXPECT_EQ(Raised([&] {
              // A map name that does not resolve, main here, raises a -1 error even from Goto2,
              // which only turns a missing path into 0.
              On(kObjectCharacter, bob_, u"Goto2", Args({T(u"main"), L(900), L(900), L(0), T(u""), L(0)}));
            }).rfind("-1 ", 0),
            0u);
  // A reachable point on the same row returns 1 and leaves a stored path on Bob.
  EXPECT_EQ(On(kObjectCharacter, bob_, u"Goto2", Args({T(u"Town"), L(144), L(48), L(0), T(u""), L(0)})).value, L(1));
  EXPECT_FALSE(At(bob_).path.empty());
  // Goto2 to another map does not walk. It returns 1 and places a record for Ann in Cave at x 10,
  // with no 16 offset.
  EXPECT_EQ(On(kObjectCharacter, ann_, u"Goto2", Args({T(u"Cave"), L(10), L(20), L(0), T(u""), L(0)})).value, L(1));
  ASSERT_EQ(gameData.maps[1].actors.size(), 1u);
  EXPECT_EQ(gameData.maps[1].actors[0].x, 10.0f);
}

TEST_F(ActorPositionTest, StepListsLeaveTheStoredPathAlone) {
  At(bob_).path = {7, 8, 9};
  // Ann stands on Bob's row at x 112, in the way of a straight walk east. Moving her to y 240
  // leaves that row free.
  At(ann_).y = 240;  // out of the way
  // PathWalk returns the steps toward (176, 48) as direction words, all Right for a walk straight
  // east. It leaves the stored path {7, 8, 9} untouched.
  const Variant words = Read(kObjectCharacter, bob_, u"PathWalk", Args({L(176), L(48), L(0), L(0)}));
  ASSERT_TRUE(words.IsArray());
  ASSERT_FALSE(words.Elements().empty());
  for (const Variant& word : words.Elements()) EXPECT_EQ(Utf16ToUtf8(VarToText(word)), "Right");
  EXPECT_EQ(At(bob_).path, (std::vector<std::int32_t>{7, 8, 9}));
  // An unreachable target gives an empty array rather than an error, and the stored path is still
  // untouched.
  const Variant none = Read(kObjectCharacter, bob_, u"PathWalk", Args({L(900), L(900), L(0), L(0)}));
  EXPECT_TRUE(none.IsArray());
  EXPECT_TRUE(none.Elements().empty());
  EXPECT_EQ(At(bob_).path, (std::vector<std::int32_t>{7, 8, 9}));
  // DirectionWalk gives the word for a point straight below Bob: Down.
  EXPECT_EQ(Read(kObjectCharacter, bob_, u"DirectionWalk", Args({L(48), L(176), L(0), L(0)})), T(u"Down"));
}

TEST_F(ActorPositionTest, MoveDirectionSetsTheStepAndClearsThePath) {
  At(bob_).path = {1, 2};
  At(bob_).stepTarget = 3;
  At(bob_).stepLeft = 9;
  // An empty direction word stops the actor whatever distance is given. Steps left drop to 0, the
  // path is cleared and the step target becomes -1.
  On(kObjectCharacter, bob_, u"MoveDirection", Args({T(u""), L(5), L(1)}));
  EXPECT_EQ(At(bob_).stepLeft, 0);
  EXPECT_TRUE(At(bob_).path.empty());
  EXPECT_EQ(At(bob_).stepTarget, -1);

  At(bob_).path = {1, 2};
  // Left with 32 pixels sets direction 0, 32 pixels to go and the matching heading, and clears the
  // path. The swept box's left edge is the footprint's edge at x - 8, here 48 - 8 = 40, less 32,
  // giving 8.
  On(kObjectCharacter, bob_, u"MoveDirection", Args({T(u"Left"), L(32), L(1)}));
  EXPECT_EQ(At(bob_).stepDirection, 0);
  EXPECT_EQ(At(bob_).stepLeft, 32);
  EXPECT_FLOAT_EQ(At(bob_).heading, DirectionToAngle(0));
  EXPECT_TRUE(At(bob_).path.empty());
  // The swept box of the step reaches 32 pixels to the left of the footprint.
  EXPECT_EQ(At(bob_).stepRect.left, 48 - 8 - 32);
}

TEST_F(ActorPositionTest, MoveSizesThePathByTheCellSize) {
  struct Case {
    std::int32_t cell;
    std::vector<std::int32_t> path;
  };
  // With cell size 16, Move(3, 5) gives the path {5, 5, 3, 3}. A cell of 8 adds four leading 0
  // entries, and a cell of 32 leaves only {3, 3}. A cell size of 0, below 0 or 64 gives no path.
  const Case cases[] = {
      {16, {5, 5, 3, 3}},
      {8, {0, 0, 0, 0, 5, 5, 3, 3}},
      {32, {3, 3}},
      {0, {}},
      {-16, {}},
      {64, {}},
  };
  for (const Case& c : cases) {
    dataSettings.gridCellSize = c.cell;
    // Each case starts from the path {9}, which appears in no expected result, so every case
    // checks that Move replaces the old path.
    At(bob_).path = {9};
    On(kObjectCharacter, bob_, u"Move", Args({L(3), L(5)}));
    EXPECT_EQ(At(bob_).path, c.path) << c.cell;
  }
  // The cell size goes back to 16 before Move is called with no arguments, which clears the path.
  dataSettings.gridCellSize = 16;
  On(kObjectCharacter, bob_, u"Move");
  EXPECT_TRUE(At(bob_).path.empty());
}

TEST_F(ActorPositionTest, ChangeRouteAndWaitMove) {
  At(bob_).routePosition = 2;
  // The route's text element "257" is stored as the number 257, and the route position goes back
  // from 2 to 0.
  On(kObjectCharacter, bob_, u"ChangeRoute", Args({L(17), T(u"257")}));
  EXPECT_EQ(At(bob_).route, (std::vector<std::int32_t>{17, 257}));
  EXPECT_EQ(At(bob_).routePosition, 0);

  // WaitMove returns a control value equal to the wait request that ScriptMakeWaitRequest builds
  // with Ann's index as its third argument.
  const ScriptValue request = On(kObjectCharacter, ann_, u"WaitMove");
  EXPECT_EQ(request.kind, kValueControl);
  EXPECT_EQ(request.value, ScriptMakeWaitRequest(1, 0, ann_, 0, 0, Variant::Long(-1), -1, -1, -1));
}

TEST_F(ActorPositionTest, CollisionTestsAtASupposedPlace) {
  struct Case {
    const char16_t* map;
    std::int32_t x, y;
    std::int32_t expected;
  };
  // Collision tests Bob's shape, placed at the given map and point, against the other actors of
  // that map.
  const Case cases[] = {
      {u"Town", 48, 48, 0},    // its own place: the actor leaves itself out
      {u"Town", 112, 48, 1},   // where Ann stands
      {u"Town", 120, 52, 1},   // overlapping Ann
      {u"Town", 160, 160, 0},  // free ground
      {u"Cave", 112, 48, 0},   // Ann is not in the cave
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(kObjectCharacter, bob_, u"Collision", Args({T(c.map), L(c.x), L(c.y), L(0), L(0)})),
              L(c.expected))
        << Utf16ToUtf8(c.map) << " " << c.x;
  }
  // CollisionActor tests only against the actor named as "|Town:Character Ann".
  const Case withAnn[] = {
      {u"Town", 112, 48, 1},
      {u"Town", 160, 160, 0},
      {u"Cave", 112, 48, 0},  // Ann is on another map than the one tested: no test
  };
  for (const Case& c : withAnn) {
    EXPECT_EQ(Read(kObjectCharacter, bob_, u"CollisionActor",
                   Args({T(c.map), L(c.x), L(c.y), L(0), L(0), T(u"|Town:Character Ann")})),
              L(c.expected))
        << Utf16ToUtf8(c.map) << " " << c.x;
  }
}

// A script turns Bob about x toward a point straight above him: his tall
// shape then lies along -y, where Ann stands, and both collision tests see her.
TEST_F(ActorPositionTest, CollisionTestsTurnTheShapeAboutXAsTheActorIs) {
  // Bob's box runs from 0 to 64 in z and Ann's from -8 to 8. Ann stands 32 pixels toward -y at
  // (48, 16). Upright, Bob's box reaches only y 40 and misses her box, which spans y 8 to 24.
  At(bob_).collisionShape = MakeBoxShape(Box{-8, -8, 8, 8, 0, 64});
  At(ann_).x = 48;
  At(ann_).y = 16;
  At(ann_).collisionShape = MakeBoxShape(Box{-8, -8, 8, 8, -8, 8});
  const std::u16string tests =
      u"Mark(Char(\"Bob\").Collision(\"Town\", 48, 48, 0, 0))\r\n"
      u"Mark(Char(\"Bob\").CollisionActor(\"Town\", 48, 48, 0, 0, \"|Town:Character Ann\"))\r\n";
  EXPECT_EQ(ErrorOfScript(tests), "");
  EXPECT_EQ(Marks(), Longs({0, 0})) << "upright, the shape stands clear of Ann";
  // Clearing the recorded calls empties Marks, so it then holds only the two values of the next
  // run.
  calls_.clear();
  // FaceLocation about the "x" axis, toward a point straight above Bob, turns him a quarter turn
  // and leaves his heading at 0. This lays the 64-pixel box along -y, over Ann.
  EXPECT_EQ(ErrorOfScript(u"Char(\"Bob\").FaceLocation(0, 48, 10, \"x\")\r\n" + tests), "");
  EXPECT_FLOAT_EQ(At(bob_).rotationX, std::numbers::pi_v<float> / 2);
  EXPECT_FLOAT_EQ(At(bob_).heading, 0.0f);
  EXPECT_EQ(Marks(), Longs({1, 1}));
  // Facing Ann about x: she is level with him, in -y.
  EXPECT_EQ(ErrorOfScript(u"Char(\"Bob\").FaceActor(\"Ann\", \"x\")"), "");
  // The angle about x toward Ann is taken between Bob's y and height, (48, 0), and hers, (16, 0).
  EXPECT_FLOAT_EQ(At(bob_).rotationX, AngleBetweenPoints(48, 0, 16, 0));
}

// The floor under an actor is sampled at the corners of its footprint turned
// about all three axes: turned about x, Bob's tall shape reaches the raised
// ground of the first two rows.
TEST_F(ActorPositionTest, TheFloorIsSampledUnderTheShapeTurnedAboutX) {
  // Corner heights of the first two corner rows are raised to 32 across corner columns 0 to 10.
  for (std::int32_t cx = 0; cx <= 10; ++cx)
    for (std::int32_t cy = 0; cy <= 1; ++cy) world_->SetCornerHeight(cx, cy, 32.0f);
  At(bob_).collisionShape = MakeBoxShape(Box{-8, -8, 8, 8, 0, 64});
  // Setting Y samples the floor again, so the same two lines read it once upright and once after
  // the turn about x.
  const std::u16string placeAndRead = u"SET Char(\"Bob\").Y = 80\r\nMark(Char(\"Bob\").Floor)\r\n";
  EXPECT_EQ(ErrorOfScript(placeAndRead + u"Char(\"Bob\").FaceLocation(0, 80, 10, \"x\")\r\n" + placeAndRead), "");
  // Upright at y 80, the footprint lies on flat ground and reads 0. Turned, the tall shape's
  // corners reach the raised rows and read 32.
  EXPECT_EQ(Marks(), (std::vector<Variant>{Variant::Single(0.0f), Variant::Single(32.0f)}));
}

// The arrival of a party member runs the map's entry script, which here adds
// hundreds of actors to both maps (their lists move in memory) before the old
// record gets its place back.
TEST_F(ActorPositionTest, ATransferWhoseArrivalAddsHundredsOfActorsStaysSound) {
  // One player on map 0 has Bob as the only party member, so moving Bob to Cave is the party's
  // arrival there and runs Cave's entry script.
  projectState.players.resize(1);
  projectState.players[0].mapIndex = 0;
  projectState.players[0].party.resize(1);
  projectState.players[0].party[0].character = bob_;
  // Cave's entry script is a single call to Spawn, which the hook below answers.
  gameData.maps[1].eventScripts = {MakeScript(u"Spawn")};
  const ScriptExecutor previous = scriptHooks.internalExecutor;
  std::int32_t spawned = 0;
  // The hook passes every symbol but Spawn to the executor it replaced. Spawn appends 300 extra
  // actors to each map while the transfer is still under way.
  scriptHooks.internalExecutor = [&](std::int32_t code, ScriptValue& object, std::int32_t upper, ScriptValue& result,
                                     std::int16_t mode, const Variant& value, bool lastToken) {
    if (SymbolName(code) != u"Spawn") {
      previous(code, object, upper, result, mode, value, lastToken);
      return;
    }
    for (int n = 0; n < 300; ++n) {
      for (const std::int32_t map : {0, 1}) {
        Actor extra;
        extra.name = u"Character Extra";
        gameData.maps[map].actors.push_back(std::move(extra));
      }
    }
    ++spawned;
  };
  At(bob_).heading = 0.5f;
  On(kObjectCharacter, bob_, u"Position", Args({T(u"Cave"), L(64), L(64), L(0), T(u"Down")}));
  // The entry script ran once. Cave holds Bob's copy first, at the offset x 80, ahead of the 300
  // extras. His Town record is unchanged although Town's list grew around it, and the player's map
  // is now Cave.
  EXPECT_EQ(spawned, 1);
  ASSERT_EQ(gameData.maps[1].actors.size(), 301u);
  EXPECT_EQ(gameData.maps[1].actors[0].name, u"Character Bob");
  EXPECT_EQ(gameData.maps[1].actors[0].x, 80.0f);
  EXPECT_EQ(At(bob_).x, 48.0f);
  EXPECT_EQ(At(bob_).heading, 0.5f);
  EXPECT_EQ(projectState.players[0].mapIndex, 1);
}

}  // namespace
}  // namespace kiv::test
