/*
 * Moves a free-moving character through one tick. Motors approach their velocity targets, pushes
 * are summed, and the map's force is added to velocity. Combinations of axes are then tried until
 * one is free, with a second pass at half velocity. Afterwards velocity is zeroed on axes that did
 * not move, and the character lands when blocked on a force axis. Walk time is updated last, and
 * the result is written back to the actor, adding the distance to the owning player's steps.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/angles.h"
#include "core/math_util.h"
#include "data/broad_phase.h"
#include "data/sprite_set_queries.h"
#include "player/character_motion_steps.h"
#include "player/character_world.h"

namespace kiv {

namespace {

// A moving axis that would change by less than this makes its combination be skipped.
constexpr float kSkipDistance = 0.0001f;
// Height a step-climbing character may rise to get past a block.
constexpr float kClimbHeight = 4.0f;
constexpr std::int32_t kAnyPoseVariant = 0x7FFFFDFF;
// Pose whose duration sets the dying time.
constexpr std::int32_t kDeadPose = 13;

// Axis 0 is x, 1 is y and 2 is z.
float Stored(const Actor& a, int axis) { return axis == 0 ? a.x : axis == 1 ? a.y : a.z; }
float Driven(const MotionWork& w, int axis) { return axis == 0 ? w.x : axis == 1 ? w.y : w.z; }

// Only axes whose motor is 1 run.
void RunMotors(Actor& a, const Map& m) {
  const float acc = Acceleration(a);
  const float maxSpeed = MaxSpeed(a);
  for (int axis = 0; axis < 3; ++axis) {
    if (Motor(a, axis) != 1) continue;
    const float target = MotionTarget(a, axis);
    // A motor without a target leaves an axis with force to the force (the
    // x axis only while it accelerates).
    const bool skip = target == 0.0f && MapForce(m, axis) != 0.0f && (axis != 0 || acc != 0.0f);
    if (!skip)
      characterWorld.ApproachSpeed(target, Velocity(a, axis), maxSpeed, -maxSpeed, acc, -acc, -acc / 2.0f,
                                   acc / 2.0f);
    // The motor switches off once velocity, target and acceleration are all zero.
    if (Velocity(a, axis) == 0.0f && target == 0.0f && acc == 0.0f) Motor(a, axis) = 0;
  }
}

// Sums the pushes of the tick and drops the ended ones; an ending push acts
// only for the part of the tick it still had.
std::array<float, 3> SumPushes(Actor& a, std::int32_t t) {
  std::array<float, 3> sum{};
  // Walks backwards so that erasing does not shift entries not yet visited.
  for (std::size_t i = a.pushes.size(); i-- > 0;) {
    PushEntry& e = a.pushes[i];
    e.timeLeft -= t;
    sum[0] += e.x;
    sum[1] += e.y;
    sum[2] += e.z;
    if (e.timeLeft < 1) {
      // A tick of 0 ms (game speed 0) has no share to take back.
      if (t != 0) {
        // For example, push x 3 with timeLeft 5 and a 20 ms tick leaves timeLeft -15, share -0.75,
        // sum 3 − 2.25 = 0.75, which is 5/20 of the push.
        const float share = static_cast<float>(e.timeLeft) / static_cast<float>(t);
        sum[0] += e.x * share;
        sum[1] += e.y * share;
        sum[2] += e.z * share;
      }
      a.pushes.erase(a.pushes.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return sum;
}

// Blocked when below the floor height, when the collision test fails, or, on maps with a ground
// limit, for a normal character that cannot sink below ground and is below z 0.
bool BlockedAt(const CharacterTurn& turn, const Actor& a, const Map& m, const MotionWork& work, float x,
               float y, float z) {
  if (z < a.floorHeight) return true;
  const ShapePlacement at{x, y, z, a.rotationX, a.rotationY, work.heading, a.scaleX, a.scaleY, a.scaleZ};
  if (characterWorld.TestActorMove(turn.map, a.collisionShape, at, turn.actor, -1, -1, true, false))
    return true;
  return GroundLimitZ(m) && (MotionFlags(a) & kMotionSinksBelowGround) == 0 && a.state == kStateNormal &&
         z < 0.0f;
}

// Tries the axis combinations, all moving first, in two passes (the second at
// half velocity); true when one was free.
bool TryCombinations(CharacterTurn& turn, MotionWork& work, const std::array<float, 3>& push) {
  Actor& a = *TurnActor(turn);
  const Map& m = gameData.maps[turn.map];
  const float t = static_cast<float>(turn.elapsed);
  for (int pass = 0; pass < 2; ++pass) {
    const float factor = pass == 0 ? 1.0f : 0.5f;
    // Bits 4, 2 and 1 of k keep x, y and z at their stored values: k 0 moves all axes and k 6
    // moves z only; keeping all three (7) is never tried.
    for (int k = 0; k <= 6; ++k) {
      const std::array<bool, 3> kept{(k & 4) != 0, (k & 2) != 0, (k & 1) != 0};
      std::array<float, 3> candidate{};
      bool skip = false;
      for (int axis = 0; axis < 3; ++axis) {
        if (kept[axis]) {
          candidate[axis] = Stored(a, axis);
        } else {
          // Candidate equals driven value plus (push plus scaled velocity) times the tick.
          candidate[axis] = Driven(work, axis) + (push[axis] + Velocity(a, axis) * factor) * t;
          skip = skip || NearlyEqual(candidate[axis], Stored(a, axis), kSkipDistance);
        }
      }
      if (skip) continue;
      bool blocked = BlockedAt(turn, a, m, work, candidate[0], candidate[1], candidate[2]);
      // Step climbing is tried only when the candidate does not change z: it is raised by the
      // climb height if that spot is free.
      if (blocked && a.z == candidate[2] && (MotionFlags(a) & kMotionClimbsSteps) != 0 &&
          !BlockedAt(turn, a, m, work, candidate[0], candidate[1], candidate[2] + kClimbHeight)) {
        candidate[2] += kClimbHeight;
        blocked = false;
      }
      if (!blocked) {
        // A success on the second pass also halves the stored velocity.
        if (pass == 1)
          for (int axis = 0; axis < 3; ++axis) Velocity(a, axis) /= 2.0f;
        work.x = candidate[0];
        work.y = candidate[1];
        work.z = candidate[2];
        for (int axis = 0; axis < 3; ++axis) {
          work.moved[axis] = !kept[axis];
          // An axis stays requested only when it was both requested and moved.
          work.requested[axis] = work.requested[axis] && work.moved[axis];
        }
        return true;
      }
      work.blockedSeen = true;
      // With SolidOnVerticalOnly, only the z-only combination reports touching solid.
      if (!SolidOnVerticalOnly() || k == 6) turn.touchedSolid = true;
    }
  }
  return false;
}

std::int32_t DeathAnimationLength(const CharacterTurn& turn, const Actor& a) {
  // Characters with no parts, or no sprite set on the first part, get no death time.
  if (a.parts.empty() || a.parts[0].spriteSet < 0) return 0;
  const std::int32_t spriteSet = a.parts[0].spriteSet;
  std::int32_t pose = 0, poseTime = 0;
  characterWorld.SelectActorPose(turn.map, a, spriteSet, kAnyPoseVariant, AngleToDirection(a.heading), pose,
                                 poseTime);
  // The time counts only when the chosen pose is the dead pose.
  if (pose != kDeadPose) return 0;
  return SpriteDirectionDuration(spriteSet, kDeadPose, characterWorld.ActorDrawDirection(a));
}

void Land(const CharacterTurn& turn, Actor& a) {
  a.airborne = 0;
  // Dying with health below 1 becomes dead with the death animation's length; dead with no health
  // stays dead; anything else becomes normal.
  if (a.state == kStateDying && HealthCurrent(a) < 1) {
    a.state = kStateDead;
    DyingTime(a) = DeathAnimationLength(turn, a);
  } else if (!(a.state == kStateDead && HealthCurrent(a) <= 0)) {
    a.state = kStateNormal;
  }
}

void UpdateWalkTime(CharacterTurn& turn, Actor& a, const MotionWork& work) {
  const auto& r = work.requested;
  const float drive = DriveSpeed(a);
  const float strafe = a.strafeSpeed;
  // Walk time grows while an axis is requested or there is drive or strafe speed.
  if (r[0] || r[1] || r[2] || drive != 0.0f || strafe != 0.0f) {
    if (MaxSpeed(a) > 0.0f) {
      const float vx = std::fabs(a.velocityX), vy = std::fabs(a.velocityY), vz = std::fabs(a.velocityZ);
      float s;
      if (drive != 0.0f) {
        s = std::fabs(drive);
      } else if (strafe != 0.0f) {
        s = std::fabs(strafe);
      } else if (r[0] && r[1]) {
        // For example, x and y requested with |vx| 2 and |vy| 4 give s = 3; with a top speed of 6
        // and 20 ms, walkTime grows by 10.
        s = (vx + vy) / 2.0f;
      } else if (r[0] && r[2]) {
        s = (vx + vz) / 2.0f;
      } else if (r[1] && r[2]) {
        s = (vy + vz) / 2.0f;
      } else if (r[0]) {
        s = vx;
      } else if (r[1]) {
        s = vy;
      } else {
        s = vz;
      }
      a.walkTime = RoundToLong(static_cast<double>(a.walkTime) +
                               static_cast<double>(s / MaxSpeed(a) * static_cast<float>(turn.elapsed)));
    } else {
      a.walkTime = SaturatingAdd(a.walkTime, turn.elapsed);
    }
    turn.rememberedWalkTime = a.walkTime;
    a.idleTime = 0;
  } else {
    turn.rememberedWalkTime = a.walkTime;
    // When idle, walk time resets only once no step is left.
    if (StepLeft(a) < 1) a.walkTime = 0;
  }
}

void WriteBack(CharacterTurn& turn, Actor& a, const MotionWork& work) {
  // Nothing is written, and no steps are counted, when work equals the stored placement.
  if (work.x == a.x && work.y == a.y && work.z == a.z && work.heading == a.heading) return;
  if (Player* owner = OwnerPlayer(Owner(a))) {
    // Steps use rounded positions: a move from (0,0,0) to (3,4,0) adds 5.
    const double dx = RoundToLong(work.x) - RoundToLong(a.x);
    const double dy = RoundToLong(work.y) - RoundToLong(a.y);
    const double dz = RoundToLong(work.z) - RoundToLong(a.z);
    // Steps are saved with the player: they stop at the largest Long.
    const std::int64_t steps = static_cast<std::int64_t>(PlayerSteps(*owner)) + RoundToLong(std::sqrt(dx * dx + dy * dy + dz * dz));
    PlayerSteps(*owner) = static_cast<std::int32_t>(std::min<std::int64_t>(steps, INT32_MAX));
  }
  a.x = work.x;
  a.y = work.y;
  a.z = work.z;
  a.heading = work.heading;
  // After the write the floor height is updated, and the actor, if still there, is marked as
  // moved.
  NoteActorMoved(gameData.maps[turn.map], turn.actor);
  characterWorld.UpdateCharacterFloorHeight(turn.map, turn.actor);
  if (Actor* after = TurnActor(turn)) after->moved = 1;
}

}  // namespace

// Expects the turn's actor to exist.
void RunFreeMotion(CharacterTurn& turn, MotionWork& work) {
  Actor* a = TurnActor(turn);
  const Map& m = gameData.maps[turn.map];
  const std::int32_t t = turn.elapsed;
  RunMotors(*a, m);
  // An axis counts as requested when its motion target is non-zero.
  for (int axis = 0; axis < 3; ++axis) work.requested[axis] = MotionTarget(*a, axis) != 0.0f;
  const std::array<float, 3> push = SumPushes(*a, t);

  // The map's force, an eighth of it in state 1; fliers and hoverers are
  // spared while they are alive.
  const std::int32_t flags = MotionFlags(*a);
  if (a->state == kStateDying || a->state == kStateDead || (flags & (kMotionFlies | kMotionHovers)) == 0) {
    // State 1 gets an eighth of the force.
    const float k = a->state == 1 ? 8.0f : 1.0f;
    for (int axis = 0; axis < 3; ++axis) Velocity(*a, axis) += MapForce(m, axis) * static_cast<float>(t) / k;
  }

  bool moved = false;
  bool still = true;
  // The character is still when driven value plus push plus velocity equals the stored value on
  // every axis.
  for (int axis = 0; axis < 3; ++axis)
    still = still && Driven(work, axis) + push[axis] + Velocity(*a, axis) == Stored(*a, axis);
  if (still) {
    // With bit 1 of tickFlags set, a still character is tested at its place anyway; the result is
    // not used.
    if ((a->tickFlags & 1) != 0) {
      const ShapePlacement at{a->x,         a->y,      a->z,      a->rotationX, a->rotationY,
                              work.heading, a->scaleX, a->scaleY, a->scaleZ};
      characterWorld.TestActorMove(turn.map, a->collisionShape, at, turn.actor, -1, -1, true, false);
    }
  } else {
    moved = TryCombinations(turn, work, push);
  }
  a = TurnActor(turn);
  // Without a move, work returns to the stored position; requests are cleared only for a non-zero
  // tick.
  if (!moved) {
    work.x = a->x;
    work.y = a->y;
    work.z = a->z;
    work.moved = {false, false, false};
    if (t != 0) work.requested = {false, false, false};
  }

  // Velocity is cleared and landing is checked only for a positive tick.
  if (t > 0) {
    for (int axis = 0; axis < 3; ++axis)
      if (!work.moved[axis]) Velocity(*a, axis) = 0.0f;
    if (work.blockedSeen) {
      for (int axis = 0; axis < 3; ++axis) {
        // The character lands when a block was seen and some axis with force, no motor and no
        // movement exists.
        if (MapForce(m, axis) != 0.0f && Motor(*a, axis) == 0 && !work.moved[axis]) {
          Land(turn, *a);
          break;
        }
      }
    }
  }
  // Walk time is updated before the write-back, using this tick's requests and speeds.
  UpdateWalkTime(turn, *a, work);
  WriteBack(turn, *a, work);
}

}  // namespace kiv
