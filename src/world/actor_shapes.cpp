/*
 * Builds collision shapes for doors and actors and measures actor boxes. A door's shape is a
 * single box computed from its open style and open amount. Actor boxes come from GetCollisionRect
 * with the actor's placement, and the size queries place the shape at the origin, unrotated and at
 * scale 1. ResetActorCollision places a probe box ahead of the actor, then tests it and a raised
 * copy against the map to decide whether the actor can climb. It stores both probes in the actor's
 * record. Box arithmetic saturates to the 32-bit range.
 */
#include "world/actor_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/math_util.h"
#include "data/game_data.h"
#include "mathkiv/collision.h"
#include "world/hit_lists.h"
#include "world/move_tests.h"

namespace kiv {

namespace {
// A quarter turn in radians, so an open amount of 1 turns the leaf 90 degrees.
constexpr float kQuarterTurn = 1.5707964f;
// The raised probe is lifted by the climb height. The climb shape reaches forward past the front
// probe by the climb reach.
constexpr std::int32_t kClimbHeight = 48;
constexpr std::int32_t kClimbReach = 32;

// A box's sides can lie at the far ends of the Long range (a character
// placed at a huge coordinate): extents and moves are held within the range.
std::int32_t Extent(std::int32_t from, std::int32_t to) {
  // The difference is taken in 64 bits before clamping. For example, from -2147483648 to
  // 2147483647 is 4294967295, which clamps to 2147483647.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(static_cast<std::int64_t>(to) - from,
                                                            std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

void MoveFirstBox(CollisionShape& shape, std::int32_t dx, std::int32_t dy, std::int32_t dz) {
  // A shape with no boxes is left as it is.
  if (shape.rectangles.empty()) return;
  CollisionBox& b = shape.rectangles.front();
  b.left = SaturatingAdd(b.left, dx);
  b.right = SaturatingAdd(b.right, dx);
  b.top = SaturatingAdd(b.top, dy);
  b.bottom = SaturatingAdd(b.bottom, dy);
  b.front = SaturatingAdd(b.front, dz);
  b.back = SaturatingAdd(b.back, dz);
}
}  // namespace

CollisionShape BoxShapeOf(const Box& box) {
  CollisionShape shape;
  CollisionBox b;
  b.left = box.left;
  b.top = box.top;
  b.right = box.right;
  b.bottom = box.bottom;
  b.front = box.front;
  b.back = box.back;
  shape.rectangles.push_back(b);
  return shape;
}

void DoorShapeForStyle(std::uint8_t openStyle, float openAmount, CollisionShape& shape) {
  // A door of any style but 0 that is at least 0.99 open in either direction has no collision at
  // all.
  if (std::fabs(openAmount) >= 0.99f && openStyle != 0) {
    shape = CollisionShape();
    return;
  }
  Box box{0, 58, 32, 64, 0, 64};
  const float theta = openAmount * kQuarterTurn;
  const double c = std::cos(static_cast<double>(theta));
  const double s = std::sin(static_cast<double>(theta));
  // The leaf's depth follows its swing. Opening forward (amount >= 0) pushes bottom past 64 by
  // 32·sin, and opening backward pulls top below 58. For example, amount 0.5 gives bottom
  // round(22.63 + 64) = 87, and amount -0.5 gives top round(58 - 22.63) = 35.
  auto hingeDepth = [&] {
    if (openAmount >= 0.0f) {
      box.top = 58;
      box.bottom = RoundToLong(32.0 * s + 64.0);
    } else {
      box.top = RoundToLong(32.0 * s + 58.0);
      box.bottom = 64;
    }
  };
  switch (openStyle) {
    case 1:
    case 3:
    case 4:
      // For these styles the right edge follows 32·cos, so amount 0.5 gives right round(22.63) =
      // 23.
      box.left = 0;
      box.right = RoundToLong(32.0 * c);
      hingeDepth();
      break;
    case 2:
    case 5:
    case 6:
      box.left = RoundToLong(32.0 * c + 32.0);
      box.right = 32;
      hingeDepth();
      break;
    case 7:
    case 11:
    case 15:
      // For sliding styles the right edge moves in by 32 per unit of open amount, so 0.25 gives
      // right 24.
      box.right = RoundToLong(32.0 - 32.0 * static_cast<double>(openAmount));
      break;
    case 9:
    case 13:
    case 17:
      // For these styles the left edge moves right by 32 per unit of open amount, so 0.25 gives
      // left 8.
      box.left = RoundToLong(32.0 * static_cast<double>(openAmount));
      break;
    default:  // 0, 8, 10, 12, 14, 16, 18, 19, 20 and unknown styles: the closed leaf
      break;
  }
  shape = BoxShapeOf(box);
}

void BuildDoorCollisionShape(std::int32_t map, std::int32_t door, float openAmount, CollisionShape& shape) {
  DoorShapeForStyle(gameData.maps[map].doors[static_cast<std::size_t>(door)].openStyle, openAmount, shape);
}

void ActorCollisionRectAt(const Actor& actor, float x, float y, float z, float rotationX, float rotationY,
                          float rotationZ, float scaleX, float scaleY, float scaleZ, Box& box) {
  const ShapePlacement placement{x, y, z, rotationX, rotationY, rotationZ, scaleX, scaleY, scaleZ};
  GetCollisionRect(box, actor.collisionShape, placement, kRectPlaced);
}

void ActorCollisionRect(const Actor& actor, Box& box) {
  // The actor's own box uses no X rotation and passes the heading as the Z rotation.
  ActorCollisionRectAt(actor, actor.x, actor.y, actor.z, 0.0f, actor.rotationY, actor.heading, actor.scaleX,
                       actor.scaleY, actor.scaleZ, box);
}

void WalkingFootprintAt(const Actor& actor, float x, float y, float z, Box& box) {
  // The walking footprint keeps the X and Y rotations but drops the heading.
  ActorCollisionRectAt(actor, x, y, z, actor.rotationX, actor.rotationY, 0.0f, actor.scaleX, actor.scaleY,
                       actor.scaleZ, box);
}

std::int32_t ActorShapeHeight(const Actor& actor) {
  Box box;
  // Placing the shape at the origin with no rotation and scale 1 means only the shape itself
  // counts.
  ActorCollisionRectAt(actor, 0, 0, 0, 0, 0, 0, 1, 1, 1, box);
  return Extent(box.front, box.back);
}

std::int32_t FootprintHalfSize(const Actor& actor) {
  Box box;
  ActorCollisionRectAt(actor, 0, 0, 0, 0, 0, 0, 1, 1, 1, box);
  // Returns half the larger of width and depth, truncated. For example, 40 by 25 gives 20.
  return std::max(Extent(box.left, box.right), Extent(box.top, box.bottom)) / 2;
}

void ResetActorCollision(std::int32_t map, std::int32_t actor) {
  Actor& a = gameData.maps[map].actors[static_cast<std::size_t>(actor)];
  const double theta = a.heading;
  Box footprint;
  ActorCollisionRect(a, footprint);
  const std::int32_t w = Extent(footprint.left, footprint.right);
  const std::int32_t h = Extent(footprint.top, footprint.bottom);
  a.frontShape = BoxShapeOf(footprint);
  // The front probe is the footprint moved by cos(heading) times its width and sin(heading) times
  // its depth.
  MoveFirstBox(a.frontShape, RoundToLong(std::cos(theta) * w), RoundToLong(std::sin(theta) * h), 0);
  a.canClimb = 0;
  // Records of map -1 keep canClimb at 0 and are not tested.
  if (map < 0) return;
  const ShapePlacement origin;
  // Clearing the hits first means only hits from the tests below are seen.
  hitLists.characterHits.clear();
  // The tests may reach other records of the map; work on copies of the probes.
  const CollisionShape front = a.frontShape;
  // If the front probe's test returns false, or any character was hit, canClimb stays 0.
  if (!TestActorMove(map, front, origin, actor, -1, -1, true, false)) return;
  if (!hitLists.characterHits.empty()) return;
  CollisionShape raised = front;
  ResetCollision(raised);
  MoveFirstBox(raised, 0, 0, kClimbHeight);
  const bool raisedBlocked = TestActorMove(map, raised, origin, actor, -1, -1, true, false);
  Actor& again = gameData.maps[map].actors[static_cast<std::size_t>(actor)];
  // Climbing also needs the front probe raised by 48 to pass its test with no character hit. The
  // climb shape then sits a further 32 along the heading, and canClimb -1 marks it.
  if (!raisedBlocked && hitLists.characterHits.empty()) {
    again.climbShape = front;
    MoveFirstBox(again.climbShape, RoundToLong(std::cos(theta) * kClimbReach),
                 RoundToLong(std::sin(theta) * kClimbReach), 0);
    again.canClimb = -1;
  }
  ResetCollision(raised);
}

}  // namespace kiv
