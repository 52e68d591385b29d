/*
 * Advances one actor's clocks by an elapsed time t in milliseconds, finds the frame on which a
 * melee swing reaches its middle, and snaps the actor's anchor to a grid. AdvanceCharacterTimers
 * runs the hop step, the life, script-pose, motion-pose, interval, hurt and equipment timers in
 * one pass. AdvanceMeleeAttack counts the attack timer down and, only when the swing crosses its
 * halfway point, builds the actor's placed collision rectangle and widens it into a strike box
 * with MeleeStrikeBox.
 */
#include "player/character_timers.h"

#include <cstddef>

#include "core/angles.h"
#include "core/math_util.h"
#include "data/game_data.h"
#include "mathkiv/collision.h"
#include "player/character_fields.h"
#include "player/character_system_fields.h"

namespace kiv {

namespace {

constexpr float kHopGravity = 0.0006272f;  // pixels per ms squared

// Only a running timer counts down, and it stops at 0, so 0 means idle: timer 5 with t 16 becomes
// 0, not -11.
void CountDown(std::int32_t& timer, std::int32_t t) {
  if (timer <= 0) return;
  timer -= t;
  if (timer < 0) timer = 0;
}

// Speed is updated before height. With speed 0.1 and t 16, speed becomes 0.1 - 0.0100352 =
// 0.0899648 and height rises by 1.4394368.
void AdvanceHop(Actor& a, std::int32_t t) {
  if (a.hopTime <= 0) return;
  const auto ms = static_cast<float>(t);
  a.hopTime -= t;
  a.hopSpeed -= kHopGravity * ms;
  a.hopHeight += a.hopSpeed * ms;
  if (a.hopHeight <= 0.0f) {
    a.hopHeight = 0.0f;
    // Landing while falling bounces back at half the speed.
    if (a.hopSpeed < 0.0f) a.hopSpeed *= -0.5f;
  }
}

}  // namespace

void AdvanceCharacterTimers(Actor& a, std::int32_t t, std::int32_t worldStep, std::int32_t motion) {
  AdvanceHop(a, t);
  // A negative life time is left alone; only values of 0 or more grow.
  if (LifeTime(a) >= 0) LifeTime(a) += t;
  if (ScriptPose(a) != 0) {
    a.customPoseTime += t;
    // A negative duration keeps the pose until a script clears it; otherwise the pose ends once
    // its time passes the duration.
    if (ScriptPoseDuration(a) >= 0 && ScriptPoseDuration(a) < a.customPoseTime) ScriptPose(a) = 0;
  }
  // Forward and backward motion poses: rising and falling.
  if (motion == -1) {
    a.risePoseTime = 0;
    a.fallPoseTime += t;
  } else if (motion == 1) {
    a.risePoseTime += t;
    a.fallPoseTime = 0;
  } else {
    a.risePoseTime = 0;
    a.fallPoseTime = 0;
  }
  CountDown(a.deathTimer, t);
  // The interval runs on worldStep rather than t. When its elapsed time passes it, the count
  // restarts at 0, and a non-repeating interval is switched off.
  if (Interval(a) > 0) {
    IntervalElapsed(a) += worldStep;
    if (Interval(a) < IntervalElapsed(a)) {
      IntervalElapsed(a) = 0;
      if (IntervalRepeat(a) == 0) Interval(a) = 0;
    }
  }
  // Idle time grows every call; nothing here resets it.
  a.idleTime += t;
  CountDown(a.hurtTime, t);
  // Equipment waits may run below 0: a weapon that waited long enough fires at once.
  for (InventoryEntry& entry : a.equipment)
    if (entry.fireWait > 0) entry.fireWait -= t;
}

// The box grows by the forward reach on the facing side, the backward reach on the opposite side
// and the sideways reach on both sides across. For example, a footprint spanning 10 to 20 with
// direction 4, forward 30 and backward 5 spans 5 to 50.
Box MeleeStrikeBox(const Box& footprint, std::int32_t direction, std::int32_t forward, std::int32_t backward,
                   std::int32_t sideways) {
  Box b = footprint;
  switch (direction) {
    case 0:  // Left
      b.left -= forward;
      b.top -= sideways;
      b.right += backward;
      b.bottom += sideways;
      break;
    case 1:
    case 2:
    case 3:  // LeftUp, Up, RightUp
      b.left -= sideways;
      b.top -= forward;
      b.right += sideways;
      b.bottom += backward;
      break;
    case 4:  // Right
      b.left -= backward;
      b.top -= sideways;
      b.right += forward;
      b.bottom += sideways;
      break;
    // Every direction value other than 0 to 4 takes this downward case.
    default:  // RightDown, Down, LeftDown
      b.left -= sideways;
      b.top -= backward;
      b.right += sideways;
      b.bottom += forward;
      break;
  }
  return b;
}

// Returns true only on the one call where the swing's progress crosses 0.5. Item is written before
// the later checks, so it can be set even when false is returned.
bool AdvanceMeleeAttack(Actor& a, std::int32_t t, std::int32_t& item, Box& box) {
  if (a.attackTimer <= 0) return false;
  const std::int32_t old = a.attackTimer;
  // The timer counts down even when a check below rejects the strike.
  a.attackTimer -= t;
  if (a.attackArea < 0 || static_cast<std::size_t>(a.attackArea) >= a.equipment.size()) return false;
  item = a.equipment[static_cast<std::size_t>(a.attackArea)].item;
  if (item < 0 || static_cast<std::size_t>(item) >= gameData.items.size()) return false;
  const Item& held = gameData.items[static_cast<std::size_t>(item)];
  if (ItemReach(held) <= 0) return false;
  const float whole = a.speedFactor * static_cast<float>(ItemFireDelay(held));
  // An attack of no length has no middle to cross: it never strikes.
  if (whole == 0.0f) return false;
  // Progress runs from 0 to 1 as the timer falls from whole to 0. With whole 400, a timer going
  // from 220 to 190 moves progress from 0.45 to 0.525, which strikes.
  const float before = (whole - static_cast<float>(old)) / whole;
  const float after = (whole - static_cast<float>(a.attackTimer)) / whole;
  if (!(before < 0.5f && after >= 0.5f)) return false;
  Box footprint;
  const ShapePlacement placement{a.x,       a.y,      a.z,      a.rotationX, a.rotationY,
                                 a.heading, a.scaleX, a.scaleY, a.scaleZ};
  GetCollisionRect(footprint, a.collisionShape, placement, kRectPlaced);
  box = MeleeStrikeBox(footprint, AngleToDirection(a.heading), ItemReach(held), ItemReachBackward(held),
                       ItemReachSideways(held));
  return true;
}

// A grid size of 0 leaves the anchor as it was. Each coordinate is rounded to the nearest grid
// line: x 47 with origin 0 and size 32 gives 47/32 = 1.47, which rounds to 1 and yields 32.
void UpdateCharacterAnchor(Actor& a, std::int32_t gridSize, std::int32_t gridOrigin) {
  if (gridSize == 0) return;
  const auto snap = [&](float v) {
    return RoundToLong((static_cast<double>(v) - gridOrigin) / gridSize) * gridSize + gridOrigin;
  };
  a.gridHeading = a.heading;
  a.gridX = snap(a.x);
  a.gridY = snap(a.y);
}

}  // namespace kiv
