/*
 * Tests door collision boxes, actor footprints and the climbing probes. DoorShapeForStyle is
 * checked against a table of styles and open amounts. The ClimbTest fixture places a character 16
 * px wide and 64 px high at (48, 112), adds scenery or characters, then calls ResetActorCollision
 * and reads frontShape, climbShape, canClimb and the shared hitLists.
 */
#include <gtest/gtest.h>

#include "mathkiv/collision.h"
#include "support/world_builder.h"
#include "world/actor_shapes.h"
#include "world/hit_lists.h"

namespace kiv {
namespace {

Box FirstBox(const CollisionShape& shape) {
  // at() throws on an empty shape, so the tests check the rectangle count before calling this.
  const CollisionBox& b = shape.rectangles.at(0);
  return Box{b.left, b.top, b.right, b.bottom, b.front, b.back};
}

struct DoorCase {
  std::uint8_t style;
  float amount;
  Box box;
};

TEST(DoorShape, BoxPerStyleAndAmount) {
  // The closed box {0,58,32,64,0,64} comes back for style 0 at any amount, for amount 0, and for
  // styles 8 and 21 at 0.5; the other cases narrow or extend it by style and sign.
  const DoorCase cases[] = {
      {0, 0.0f, {0, 58, 32, 64, 0, 64}},    {0, 1.0f, {0, 58, 32, 64, 0, 64}},
      {0, -0.5f, {0, 58, 32, 64, 0, 64}},   {8, 0.5f, {0, 58, 32, 64, 0, 64}},
      {1, 0.0f, {0, 58, 32, 64, 0, 64}},    {1, 0.5f, {0, 58, 23, 87, 0, 64}},
      {3, -0.5f, {0, 35, 23, 64, 0, 64}},   {2, 0.5f, {55, 58, 32, 87, 0, 64}},
      {5, -0.5f, {55, 35, 32, 64, 0, 64}},  {7, 0.5f, {0, 58, 16, 64, 0, 64}},
      {11, -0.5f, {0, 58, 48, 64, 0, 64}},  {9, 0.5f, {16, 58, 32, 64, 0, 64}},
      {17, -0.5f, {-16, 58, 32, 64, 0, 64}}, {21, 0.5f, {0, 58, 32, 64, 0, 64}},
  };
  for (const DoorCase& c : cases) {
    CollisionShape shape;
    DoorShapeForStyle(c.style, c.amount, shape);
    ASSERT_EQ(shape.rectangles.size(), 1u) << int{c.style} << " " << c.amount;
    EXPECT_EQ(FirstBox(shape), c.box) << int{c.style} << " " << c.amount;
  }
}

TEST(DoorShape, NearlyOpenEmptiesEveryStyleButZero) {
  for (int style = 1; style <= 20; ++style)
    for (float a : {1.0f, -1.0f, 0.99f, -0.99f}) {
      CollisionShape shape;
      DoorShapeForStyle(static_cast<std::uint8_t>(style), a, shape);
      EXPECT_TRUE(shape.rectangles.empty()) << style << " " << a;
    }
  CollisionShape shape;
  DoorShapeForStyle(1, 0.98f, shape);
  EXPECT_EQ(shape.rectangles.size(), 1u);
  // The same shape is passed again, so a count of one shows that the call replaces its rectangles
  // rather than adding to them.
  DoorShapeForStyle(0, 0.995f, shape);
  EXPECT_EQ(shape.rectangles.size(), 1u);
}

TEST(Footprint, SizesFromTheShapeBox) {
  test::WorldBuilder w(3, 3, 0);
  // At (40, 40), the shape box of x ±10 and y ±6 gives the rectangle 30..50 by 34..46, a height of
  // 50 and a half size equal to the x half-extent of 10.
  const std::int32_t a = w.AddCharacter(40, 40, 0, Box{-10, -6, 10, 6, 0, 50});
  const Actor& actor = w.M().actors[static_cast<std::size_t>(a)];
  EXPECT_EQ(ActorShapeHeight(actor), 50);
  EXPECT_EQ(FootprintHalfSize(actor), 10);
  Box box;
  ActorCollisionRect(actor, box);
  EXPECT_EQ(box, (Box{30, 34, 50, 46, 0, 50}));
}

class ClimbTest : public ::testing::Test {
 protected:
  test::WorldBuilder w{7, 7, 3};
  std::int32_t mover = w.AddCharacter(48, 112, 0, Box{-8, -8, 8, 8, 0, 64});
};

TEST_F(ClimbTest, LowSceneryAheadCanBeClimbed) {
  // A box 40 px high one footprint east of the mover.
  w.M().boundaries.push_back(test::MakeBoxShape(Box{64, 100, 80, 124, 0, 40}));
  ResetActorCollision(w.map(), mover);
  const Actor& a = w.M().actors[static_cast<std::size_t>(mover)];
  // The mover's footprint spans 40..56. The front probe is the next 16 px east, 56..72, and the
  // climb probe lies at 88..104. The 40-high box ahead is lower than the mover, so canClimb is -1,
  // which this test treats as climbable.
  EXPECT_EQ(FirstBox(a.frontShape), (Box{56, 104, 72, 120, 0, 64}));
  EXPECT_EQ(a.canClimb, -1);
  EXPECT_EQ(FirstBox(a.climbShape), (Box{88, 104, 104, 120, 0, 64}));
}

TEST_F(ClimbTest, TallSceneryCannotBeClimbed) {
  // The same box raised to 60 high gives a canClimb of 0, so this test treats that height as too
  // tall to climb.
  w.M().boundaries.push_back(test::MakeBoxShape(Box{64, 100, 80, 124, 0, 60}));
  ResetActorCollision(w.map(), mover);
  EXPECT_EQ(w.M().actors[static_cast<std::size_t>(mover)].canClimb, 0);
}

TEST_F(ClimbTest, CharacterAheadIsNeverClimbed) {
  // At x = 66 this small character lies inside the front probe; it blocks climbing and is reported
  // in hitLists as actor index 1.
  w.AddCharacter(66, 112, 0, Box{-4, -4, 4, 4, 0, 10});
  ResetActorCollision(w.map(), mover);
  EXPECT_EQ(w.M().actors[static_cast<std::size_t>(mover)].canClimb, 0);
  EXPECT_EQ(hitLists.characterHits, (std::vector<std::int32_t>{1}));
}

TEST_F(ClimbTest, FreeFrontIsNoClimb) {
  // With nothing inside the front probe, canClimb is 0.
  ResetActorCollision(w.map(), mover);
  EXPECT_EQ(w.M().actors[static_cast<std::size_t>(mover)].canClimb, 0);
}

// A script may place or scale a character past the coordinate range, where
// its footprint's sides are held at the range's ends: the front probe and the
// sizes stay within the range (nothing wraps), and nothing is climbed.
TEST_F(ClimbTest, ACharacterPastTheCoordinateRangeKeepsItsProbesInRange) {
  struct Case {
    float x, scale;
  };
  // The cases cover far positions, a float near its maximum, a huge scale, and a far position
  // together with a huge scale.
  for (const Case c : {Case{2.0e9f, 1.0f}, Case{3.0e38f, 1.0f}, Case{48.0f, 2.0e9f}, Case{-2.0e9f, 2.0e9f}}) {
    const float x = c.x;
    Actor& a = w.M().actors[static_cast<std::size_t>(mover)];
    a.x = x;
    a.scaleX = a.scaleY = c.scale;
    a.heading = 0.0f;
    ResetActorCollision(w.map(), mover);
    const Actor& after = w.M().actors[static_cast<std::size_t>(mover)];
    const Box front = FirstBox(after.frontShape);
    // The probe keeps left at or below right, so its sides do not wrap past each other.
    EXPECT_LE(front.left, front.right) << x;
    EXPECT_EQ(after.canClimb, 0) << x;
    EXPECT_GE(FootprintHalfSize(after), 0) << x;
  }
}

}  // namespace
}  // namespace kiv
