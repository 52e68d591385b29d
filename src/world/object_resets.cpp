/*
 * Shared resets and tests for zones, fields and walking characters. The resets blank a slot's name
 * and set its flags to dormant values. DetachField and DetachFieldLeavingRefs clear the selection
 * of a field and free its children: the first scans all fields and shifts references, while the
 * second visits only the index's candidates and leaves references to the caller. TestCharacterStep
 * hands the box that one step sweeps to the move test as a temporary shape.
 */
#include "world/object_resets.h"

#include <algorithm>

#include "core/angles.h"
#include "core/math_util.h"
#include "data/field_state.h"
#include "data/game_data.h"
#include "mathkiv/collision.h"
#include "world/actor_shapes.h"
#include "world/move_tests.h"
#include "world/reference_fixup.h"

namespace kiv {

void ResetZoneState(std::int32_t map, std::int32_t zone) {
  Map& record = gameData.maps[map];
  record.names.zones.Rename(record.zones, static_cast<std::size_t>(zone), std::u16string());
  Zone& z = record.zones[static_cast<std::size_t>(zone)];
  z.Blocking() = 0;
  z.Disabled() = 1;
}

void ResetFieldState(std::int32_t map, std::int32_t field) {
  Map& record = gameData.maps[map];
  record.names.fields.Rename(record.fields, static_cast<std::size_t>(field), std::u16string());
  Field& f = record.fields[static_cast<std::size_t>(field)];
  f.noDraw = 1;          // hidden
  f.nonExistent = 1;     // dormant
  f.selectable = 0;
  f.disabled = 1;
  f.byteDefault1 = 1;    // live update
  f.byteByContent = 0;   // scrolls
  f.appliedSelectable = 0;
  f.parent = -1;
  f.spawner = -1;
}

namespace {

void ClearSelectionOf(Map& m, std::int32_t field) {
  // When the removed field was selected, the selection becomes -1 and the cursor field, if its
  // index fits, is made selectable again.
  if (m.SelectedField() != field) return;
  m.SelectedField() = -1;
  const std::int32_t cursor = m.CursorField();
  if (cursor >= 0 && static_cast<std::size_t>(cursor) < m.fields.size())
    m.fields[static_cast<std::size_t>(cursor)].selectable = 1;
}

}  // namespace

void DetachField(std::int32_t map, std::int32_t field) {
  Map& m = gameData.maps[map];
  ClearSelectionOf(m, field);
  for (std::size_t i = 0; i < gameData.maps[map].fields.size(); ++i) {
    // The field itself is skipped, so a field listed as its own parent keeps that link.
    if (static_cast<std::int32_t>(i) == field) continue;
    Field& child = gameData.maps[map].fields[i];
    if (child.parent != field) continue;
    child.parent = -1;
    ApplyFieldState(gameData.maps[map], static_cast<std::int32_t>(i));
  }
  ShiftFieldRefs(map, field, -1, false);
}

void DetachFieldLeavingRefs(std::int32_t map, std::int32_t field, const FieldChildIndex& children) {
  Map& m = gameData.maps[map];
  ClearSelectionOf(m, field);
  for (const std::int32_t i : children.Candidates(field)) {
    if (i == field) continue;
    Field& child = m.fields[static_cast<std::size_t>(i)];
    if (child.parent != field) continue;
    child.parent = -1;
    ApplyFieldState(m, i, children);
  }
}

float ActorHeading(std::int32_t map, std::int32_t actor) {
  const Actor& a = gameData.maps[map].actors[static_cast<std::size_t>(actor)];
  // Velocity within 0.0001 of zero on both axes counts as rest; otherwise the angle of the
  // velocity vector is returned.
  if (!NearlyEqual(a.velocityX, 0.0f, 0.0001f) || !NearlyEqual(a.velocityY, 0.0f, 0.0001f))
    return AngleBetweenPoints(0.0f, 0.0f, a.velocityX, a.velocityY);
  return a.heading;
}

bool TestCharacterStep(std::int32_t map, std::int32_t actor, std::int32_t direction, float distance, Box& swept,
                       bool checkBounds, float heightChange, bool faceDirection, bool collectHits) {
  const Actor& a = gameData.maps[map].actors[static_cast<std::size_t>(actor)];
  // The footprint that path planning uses, whichever way the step faces.
  (void)faceDirection;
  Box from, to;
  WalkingFootprintAt(a, a.x, a.y, a.z, from);
  // Indexed by direction: 0 is -x, 2 is -y, 4 is +x, 6 is +y, and the odd ones are diagonal. A
  // direction outside 0..7 gives no step.
  static constexpr int kStepX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  static constexpr int kStepY[8] = {0, -1, -1, -1, 0, 1, 1, 1};
  float dx = 0.0f, dy = 0.0f;
  if (direction >= 0 && direction < 8) {
    dx = static_cast<float>(kStepX[direction]) * distance;
    dy = static_cast<float>(kStepY[direction]) * distance;
  }
  WalkingFootprintAt(a, a.x + dx, a.y + dy, a.z + heightChange, to);
  // Example: a footprint from left 0 to right 10 stepping +4 in x gives swept left 0 and right 14,
  // the union of both ends.
  swept = Box{std::min(from.left, to.left),     std::min(from.top, to.top),     std::max(from.right, to.right),
              std::max(from.bottom, to.bottom), std::min(from.front, to.front), std::max(from.back, to.back)};
  // A swept box wholly outside the area box counts as blocked without any collision test.
  if (checkBounds && !IntersectRectRect(swept, a.areaBox)) return true;
  CollisionShape box = BoxShapeOf(swept);
  const bool blocked = TestActorMove(map, box, ShapePlacement{}, actor, -1, -1, collectHits, false);
  ResetCollision(box);
  return blocked;
}

}  // namespace kiv
