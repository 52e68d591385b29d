// The broad phase must not change an answer: on a crowded map every move,
// step and segment test is run with it and with every object tested, and the
// answers, hit lists (members and order) and segment results must agree while
// characters move, turn, change shape, leave and arrive.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "data/broad_phase.h"
#include "data/game_data.h"
#include "script/script_dispatch.h"
#include "script/script_hooks.h"
#include "support/world_builder.h"
#include "world/hit_lists.h"
#include "world/move_tests.h"
#include "world/object_resets.h"
#include "world/reference_fixup.h"
#include "world/tile_collision.h"

namespace kiv {
namespace {

constexpr std::int32_t kTiles = 63;  // 2,048 pixels a side
constexpr float kPixels = 2048.0f;

struct Answer {
  bool blocked = false;
  HitLists hits;
  Box swept;
  SegmentTrace trace;

  bool operator==(const Answer& o) const {
    return blocked == o.blocked && hits.characterHits == o.hits.characterHits && hits.zoneHits == o.hits.zoneHits &&
           hits.doorHits == o.hits.doorHits && swept == o.swept && trace.boundaryResult == o.trace.boundaryResult &&
           trace.mapShapeHit == o.trace.mapShapeHit && trace.characterHit == o.trace.characterHit &&
           trace.doorHit == o.trace.doorHit && trace.pickUpHit == o.trace.pickUpHit;
  }
};

class BroadPhaseTest : public ::testing::Test {
 protected:
  void TearDown() override {
    useBroadPhase = true;
    SetBroadPhaseMovesNoted(w.M(), false);
  }

  float Coordinate() { return std::uniform_real_distribution<float>(-40.0f, kPixels + 40.0f)(random_); }
  std::int32_t Below(std::int32_t n) { return std::uniform_int_distribution<std::int32_t>(0, n - 1)(random_); }
  Box RandomBox() {
    const std::int32_t half = 2 + Below(14);
    return Box{-half, -half / 2 - Below(4), half, half, Below(3) == 0 ? 20 : 0, 48};
  }

  void Populate() {
    for (int k = 0; k < 300; ++k) {
      const std::int32_t c =
          w.AddCharacter(Coordinate(), Coordinate(), 0.0f, RandomBox(), Below(4) - 1, Below(5) != 0);
      Actor& a = w.M().actors[static_cast<std::size_t>(c)];
      a.heading = static_cast<float>(Below(628)) / 100.0f;
      if (Below(10) == 0) a.scaleX = 1.5f;
      if (Below(20) == 0) a.noRect = 1;
    }
    for (int k = 0; k < 60; ++k) {
      const float x = Coordinate(), y = Coordinate();
      const std::int32_t z = w.AddZone(Box{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                                           static_cast<std::int32_t>(x) + 8 + Below(200),
                                           static_cast<std::int32_t>(y) + 8 + Below(60), 0, 64},
                                       Below(2) == 0);
      if (Below(8) == 0) w.M().zones[static_cast<std::size_t>(z)].Disabled() = 1;
    }
    for (int k = 0; k < 60; ++k) w.AddDoor(static_cast<float>(32 * Below(kTiles)), static_cast<float>(32 * Below(kTiles)), 0);
    for (int k = 0; k < 60; ++k) w.AddPickUp(Coordinate(), Coordinate(), Below(6) == 0 ? -1 : 0);
    for (int k = 0; k < 8; ++k) {
      const std::int32_t x = Below(2000), y = Below(2000);
      w.M().boundaries.push_back(test::MakeBoxShape(Box{x, y, x + 40, y + 12, 0, 30}));
    }
    const std::int32_t wall = w.AddTileSet(true);
    for (int k = 0; k < 150; ++k) w.SetTile(0, Below(kTiles), Below(kTiles), 0, wall);
    UpdateTileCollision(w.map(), -1, -1, -1);
    // Every move below is noted, as in the Character System's tick.
    SetBroadPhaseMovesNoted(w.M(), true);
  }

  template <typename Test>
  void Compare(Test test, int step) {
    useBroadPhase = true;
    Answer broad;
    hitLists.Reset();
    test(broad);
    broad.hits = hitLists;
    useBroadPhase = false;
    Answer every;
    hitLists.Reset();
    test(every);
    every.hits = hitLists;
    useBroadPhase = true;
    ASSERT_TRUE(broad == every) << "step " << step;
    if (broad.blocked) ++blocked_;
    if (!broad.hits.characterHits.empty()) ++withCharacterHits_;
  }

  void Move(std::int32_t c) {
    Actor& a = w.M().actors[static_cast<std::size_t>(c)];
    a.x += static_cast<float>(Below(81) - 40);
    a.y += static_cast<float>(Below(81) - 40);
    if (Below(4) == 0) a.heading = static_cast<float>(Below(628)) / 100.0f;
    if (Below(50) == 0) a.collisionShape = test::MakeBoxShape(RandomBox());
    NoteActorMoved(w.M(), c);
  }

  test::WorldBuilder w{kTiles, kTiles, 1};
  std::mt19937 random_{41};
  int blocked_ = 0;
  int withCharacterHits_ = 0;
};

TEST_F(BroadPhaseTest, EveryAnswerMatchesTheTestOfEveryObject) {
  Populate();
  for (int step = 0; step < 2000; ++step) {
    const auto count = static_cast<std::int32_t>(w.M().actors.size());
    const std::int32_t c = Below(count);
    const Actor mover = w.M().actors[static_cast<std::size_t>(c)];
    const ShapePlacement to{mover.x + static_cast<float>(Below(41) - 20), mover.y + static_cast<float>(Below(41) - 20),
                            mover.z, 0.0f, 0.0f, static_cast<float>(Below(628)) / 100.0f};
    const std::int32_t ignored = Below(3) == 0 ? Below(count) : -1;
    const bool collect = Below(4) != 0;
    ASSERT_NO_FATAL_FAILURE(Compare(
        [&](Answer& out) {
          out.blocked = TestActorMove(w.map(), mover.collisionShape, to, c, ignored, Below(2) - 1, collect, false);
        },
        step));
    const std::int32_t direction = Below(8);
    ASSERT_NO_FATAL_FAILURE(Compare(
        [&](Answer& out) {
          out.blocked = TestCharacterStep(w.map(), c, direction, 6.0f, out.swept, false, 0.0f, true, true);
        },
        step));
    LineSegment segment{static_cast<std::int32_t>(mover.x), static_cast<std::int32_t>(mover.y),
                        static_cast<std::int32_t>(Coordinate()), static_cast<std::int32_t>(Coordinate())};
    const float height = static_cast<float>(Below(60));
    const std::int32_t skip = Below(count);
    ASSERT_NO_FATAL_FAILURE(Compare(
        [&](Answer& out) {
          out.trace.skipCharacters = {c, skip, -1};
          out.trace.height = height;
          out.blocked = TraceSegment(w.map(), segment, out.trace);
        },
        step));
    Move(c);
    if (step % 200 == 199) {
      // A character leaves (the list closes up) and another arrives.
      const std::int32_t gone = Below(count);
      ShiftCharacterRefs(w.map(), gone, -1, true);
      w.M().actors.erase(w.M().actors.begin() + gone);
      w.AddCharacter(Coordinate(), Coordinate(), 0.0f, RandomBox(), 1);
    }
    if (step % 250 == 0) {
      // A door swings: its shape changes and the map is re-checked.
      Door& door = w.M().doors[static_cast<std::size_t>(Below(static_cast<std::int32_t>(w.M().doors.size())))];
      door.collisionShape = test::MakeBoxShape(Box{0, 40, 6, 64, 0, 64});
      MarkBroadPhaseDirty(w.M());
    }
  }
  // The replay meets every kind of answer, not only misses.
  EXPECT_GT(blocked_, 500) << blocked_;
  EXPECT_GT(withCharacterHits_, 100) << withCharacterHits_;
}

// However many characters move between two queries, each is noted once and
// placed again before the next query, without re-checking the whole map,
// and every answer stays that of the test of every object. The characters
// jump anywhere on the map, out of every column they were listed in.
TEST_F(BroadPhaseTest, EveryNotedMoveIsPlacedAgainHoweverMany) {
  Populate();
  const auto count = static_cast<std::int32_t>(w.M().actors.size());
  const CollisionShape probe = test::MakeBoxShape(Box{-10, -10, 10, 10, 0, 48});
  // A first query leaves every box checked; from then on only notes count.
  TestActorMove(w.map(), probe, ShapePlacement{10, 10}, -1, -1, -1, false, false);
  int step = 0;
  for (const std::int32_t moved : {1, 63, 64, 65, 200, count}) {
    SCOPED_TRACE("moved " + std::to_string(moved));
    for (int round = 0; round < 10; ++round, ++step) {
      const std::int32_t first = Below(count);
      std::vector<std::int32_t> jumped;
      for (std::int32_t n = 0; n < moved; ++n) {
        const std::int32_t c = (first + n) % count;
        Actor& a = w.M().actors[static_cast<std::size_t>(c)];
        a.x = Coordinate();
        a.y = Coordinate();
        NoteActorMoved(w.M(), c);
        // Noted again after a second move: listed once.
        a.heading = static_cast<float>(Below(628)) / 100.0f;
        NoteActorMoved(w.M(), c);
        jumped.push_back(c);
      }
      const MapBroadPhase& bp = w.M().broadPhase;
      ASSERT_FALSE(bp.dirty);
      ASSERT_EQ(bp.movedActors.size(), static_cast<std::size_t>(moved));
      ASSERT_TRUE(BroadPhaseUnnotedChanges(w.M()).empty());
      // Questions at the new places of some of the characters that jumped.
      for (int k = 0; k < 3; ++k) {
        const Actor target =
            w.M().actors[static_cast<std::size_t>(jumped[static_cast<std::size_t>(Below(moved))])];
        const std::int32_t asker = Below(count);
        ASSERT_NO_FATAL_FAILURE(Compare(
            [&](Answer& out) {
              out.blocked = TestActorMove(w.map(), probe, ShapePlacement{target.x, target.y, target.z}, asker,
                                          -1, -1, true, false);
            },
            step));
        const LineSegment segment{
            static_cast<std::int32_t>(target.x) - 60, static_cast<std::int32_t>(target.y),
            static_cast<std::int32_t>(target.x) + 60, static_cast<std::int32_t>(target.y)};
        ASSERT_NO_FATAL_FAILURE(Compare(
            [&](Answer& out) {
              out.trace.height = 10.0f;
              out.blocked = TraceSegment(w.map(), segment, out.trace);
            },
            step));
      }
      EXPECT_TRUE(w.M().broadPhase.movedActors.empty());
    }
  }
  EXPECT_GT(withCharacterHits_, 60) << withCharacterHits_;
}

// Whatever happens to the list of characters between the notes and the next
// query (characters cut off the end unnoted, erased with their references
// shifted, appended, the map marked dirty or its columns laid out anew), the
// marks of the noted characters match the list of noted moves, a noted
// character that is gone is never placed past the end of the list, the query
// leaves nothing noted, and every answer stays that of the test of every
// object.
TEST_F(BroadPhaseTest, NotedMovesSurviveEveryChangeOfTheList) {
  const auto marksMatchTheList = [&](const char* label) {
    const MapBroadPhase& bp = w.M().broadPhase;
    std::vector<int> listed(bp.actorNoted.size(), 0);
    for (const std::int32_t actor : bp.movedActors) {
      ASSERT_LT(static_cast<std::size_t>(actor), bp.actorNoted.size()) << label;
      ++listed[static_cast<std::size_t>(actor)];
    }
    for (std::size_t i = 0; i < listed.size(); ++i)
      ASSERT_EQ(listed[i], bp.actorNoted[i] != 0 ? 1 : 0) << label << ", character " << i;
  };
  const auto arrive = [&](int count) {
    for (int k = 0; k < count; ++k) {
      const std::int32_t c = w.AddCharacter(Coordinate(), Coordinate(), 0.0f, RandomBox(), Below(4) - 1);
      NoteActorMoved(w.M(), c);
    }
  };
  struct ListChange {
    const char* label;
    std::function<void()> change;
  };
  const ListChange changes[] = {
      {"the last characters cut off unnoted", [&] { w.M().actors.resize(w.M().actors.size() - 20); }},
      {"a noted character erased, the references shifted",
       [&] {
         const std::int32_t gone = w.M().broadPhase.movedActors.front();
         ShiftCharacterRefs(w.map(), gone, -1, true);
         w.M().actors.erase(w.M().actors.begin() + gone);
       }},
      {"characters appended and noted", [&] { arrive(5); }},
      {"every character gone, a few arriving",
       [&] {
         w.M().actors.clear();
         arrive(3);
       }},
      {"the map marked dirty", [&] { MarkBroadPhaseDirty(w.M()); }},
      {"the columns laid out anew",
       [&] {
         // A query on a wider map lays out its columns anew; the width back
         // lays them out again at the next query.
         w.M().width += 64;
         BroadPhaseCandidates(w.M(), kBroadActors, Box{0, 0, 10, 10, 0, 10});
         w.M().width -= 64;
       }},
  };
  const CollisionShape probe = test::MakeBoxShape(Box{-10, -10, 10, 10, 0, 48});
  int step = 0;
  for (const ListChange& row : changes) {
    SCOPED_TRACE(row.label);
    w.M().actors.clear();
    Populate();
    TestActorMove(w.map(), probe, ShapePlacement{10, 10}, -1, -1, -1, false, false);
    // More than any fixed share of the list: the last forty and thirty more.
    const auto count = static_cast<std::int32_t>(w.M().actors.size());
    for (std::int32_t c = count - 40; c < count; ++c) Move(c);
    for (int k = 0; k < 30; ++k) Move(Below(count - 40));
    ASSERT_NO_FATAL_FAILURE(marksMatchTheList(row.label));
    row.change();
    ASSERT_NO_FATAL_FAILURE(marksMatchTheList(row.label));
    for (int k = 0; k < 6; ++k, ++step) {
      const auto now = static_cast<std::int32_t>(w.M().actors.size());
      const std::int32_t at = Below(now);
      const Actor target = w.M().actors[static_cast<std::size_t>(at)];
      const std::int32_t asker = now > 1 ? (at + 1) % now : -1;
      ASSERT_NO_FATAL_FAILURE(Compare(
          [&](Answer& out) {
            out.blocked = TestActorMove(w.map(), probe, ShapePlacement{target.x, target.y, target.z}, asker, -1, -1,
                                        true, false);
          },
          step));
      ASSERT_TRUE(w.M().broadPhase.movedActors.empty());
      ASSERT_NO_FATAL_FAILURE(marksMatchTheList(row.label));
      if (now > 1) Move(Below(now));
    }
  }
  EXPECT_GT(withCharacterHits_, 10) << withCharacterHits_;
}

TEST_F(BroadPhaseTest, ACandidateThatMovedUnnoticedIsPlacedAgain) {
  const std::int32_t a = w.AddCharacter(100, 100, 0);
  const std::int32_t b = w.AddCharacter(300, 100, 0);
  SetBroadPhaseMovesNoted(w.M(), true);
  const Actor mover = w.M().actors[static_cast<std::size_t>(a)];
  EXPECT_TRUE(TestActorMove(w.map(), mover.collisionShape, ShapePlacement{295, 100}, a, -1, -1, false, false));
  // b goes away within its own column without being noted.
  w.M().actors[static_cast<std::size_t>(b)].x = 340;
  EXPECT_FALSE(TestActorMove(w.map(), mover.collisionShape, ShapePlacement{295, 100}, a, -1, -1, false, false));
  // Noted moves reach any column.
  w.M().actors[static_cast<std::size_t>(b)].x = 1500;
  NoteActorMoved(w.M(), b);
  EXPECT_TRUE(TestActorMove(w.map(), mover.collisionShape, ShapePlacement{1495, 100}, a, -1, -1, false, false));
}

// During the Character System's pass the boxes are trusted between notes. Two
// writers need none: the character whose turn runs, and the script commands
// of objects whose executors do not tell what they placed (a door's, here),
// after which every object is re-checked.
TEST_F(BroadPhaseTest, TheTurnsCharacterAndScriptCommandsNeedNoNote) {
  const std::int32_t a = w.AddCharacter(100, 100, 0);
  const std::int32_t b = w.AddCharacter(300, 100, 0);
  const std::int32_t c = w.AddCharacter(500, 100, 0);
  const CollisionShape shape = w.M().actors[static_cast<std::size_t>(a)].collisionShape;
  const auto blockedAt = [&](float x) {
    return TestActorMove(w.map(), shape, ShapePlacement{x, 100}, a, -1, -1, false, false);
  };
  SetBroadPhaseMovesNoted(w.M(), true);
  SetBroadPhaseTurnActor(w.M(), b);
  EXPECT_TRUE(blockedAt(295));
  // The turn's character leaves its columns without a note.
  w.M().actors[static_cast<std::size_t>(b)].x = 1500;
  EXPECT_TRUE(blockedAt(1495));
  EXPECT_FALSE(blockedAt(295));
  // A script command carries another character across the map.
  EXPECT_TRUE(blockedAt(495));
  const ScriptExecutor kept = scriptHooks.objectExecutor;
  scriptHooks.objectExecutor = [&](std::int32_t, ScriptValue&, std::int32_t, ScriptValue&, std::int16_t,
                                   const Variant&, bool) { w.M().actors[static_cast<std::size_t>(c)].x = 1800; };
  ScriptValue object{kObjectDoor, Variant::Long(0), w.map()};
  ScriptValue result;
  ScriptCallCommand(1, object, -1, result, kModeRead, Variant(), true);
  scriptHooks.objectExecutor = kept;
  EXPECT_TRUE(blockedAt(1795));
  EXPECT_FALSE(blockedAt(495));
  SetBroadPhaseTurnActor(w.M(), -1);
}

TEST_F(BroadPhaseTest, ObjectsOutsideTheMapAndUnplaceableShapesAreHandled) {
  const std::int32_t a = w.AddCharacter(100, 100, 0);
  const std::int32_t outside = w.AddCharacter(-500, -500, 0);
  const std::int32_t lost = w.AddCharacter(std::numeric_limits<float>::quiet_NaN(), 100, 0);
  const CollisionShape shape = w.M().actors[static_cast<std::size_t>(a)].collisionShape;
  SetBroadPhaseMovesNoted(w.M(), true);
  hitLists.Reset();
  TestActorMove(w.map(), shape, ShapePlacement{-495, -500}, a, -1, -1, true, false);
  EXPECT_EQ(hitLists.characterHits, (std::vector<std::int32_t>{outside}));
  hitLists.Reset();
  TestActorMove(w.map(), shape, ShapePlacement{100, 100}, a, -1, -1, true, false);
  EXPECT_TRUE(hitLists.characterHits.empty()) << "a NaN position overlaps nothing";
  (void)lost;
}

}  // namespace
}  // namespace kiv
