// The pointer: its position, movement, colour and sprite, the action button
// as scripts press it, and what lies under it: the map a view field shows
// there and where the pointer's ray meets a plane of that map.
#include <string>

#include "commands/internal_selection.h"
#include "commands/number_arguments.h"
#include "core/error.h"
#include "data/game_data.h"
#include "media/graphics.h"
#include "media/player_input_state.h"
#include "platform/gfx/d3dx.h"
#include "render/draw_helpers.h"
#include "render/field_camera.h"
#include "render/frame_drawing.h"
#include "script/script_lookups.h"
#include "script/script_object_names.h"
#include "script/script_stack_access.h"
#include "script/script_value.h"
#include "script/script_value_ops.h"
#include "world/pointer_picking.h"

namespace kiv {

namespace {

// Raised by every plane query when no view field lies under the pointer.
constexpr char kNotPointing[] =
    "Cursor is not currently pointing at a map. Check the value of \"Targeted Map\" use value first.";
constexpr std::uint8_t kViewFieldFace = 6;

// Only the first player has a pointer.
PlayerInputState& Pointer() { return playerInputStates[0]; }

// map stays -1 when nothing is under the pointer; camera is set up only when the caller asks for
// it.
struct PointerTarget {
  std::int32_t map = -1;
  FieldCamera camera;
};

// The front-most shown interface's first view field under the pointer; with
// camera, that field's camera is built too.
PointerTarget FindPointerTarget(bool camera) {
  PointerTarget target;
  const PlayerInputState& pointer = Pointer();
  // Maps are taken in the order FindNextMapInOrder gives, and the first hit ends the search; only
  // interface maps whose overlayActive is 1 are looked at.
  for (std::int32_t m = FindNextMapInOrder(-1, true); m >= 0; m = FindNextMapInOrder(m, true)) {
    Map& map = gameData.maps[m];
    if (!map.isInterface || map.overlayActive != 1) continue;
    for (Field& field : map.fields) {
      // Fields of any other kind are passed over, and so are fields that do not exist or are not
      // drawn.
      if (field.Kind() != kViewFieldFace || field.nonExistent != 0 || field.noDraw != 0) continue;
      FieldScreenRect rect;
      // The field's rectangle is laid out against the full video size, with no offset.
      GetFieldScreenRect(field, 0, 0, graphics.videoWidth, graphics.videoHeight, rect);
      // The test is half-open: a field at left 0 with width 100 takes pointer x from 0 to 99, not
      // 100.
      if (pointer.cursorX < rect.left || pointer.cursorX >= rect.left + rect.width ||
          pointer.cursorY < rect.top || pointer.cursorY >= rect.top + rect.height) {
        continue;
      }
      target.map = FieldViewMap(field);
      if (camera) SetupFieldCamera(field, rect.left, rect.top, rect.width, rect.height, target.camera);
      return target;
    }
  }
  return target;
}

enum class Axis { kX, kY, kZ };

// Where the pointer's ray meets the plane axis = value: the coordinate asked for.
float PlanePoint(InternalCall& call, Axis planeAxis, Axis wanted) {
  // The camera is built along with the target, because the unprojection needs its matrices and
  // viewport.
  const PointerTarget target = FindPointerTarget(true);
  if (target.map < 0) RaiseError(kErrData, kNotPointing);
  const FieldCamera& camera = target.camera;
  gfx::Viewport viewport;
  viewport.x = static_cast<std::uint32_t>(camera.x);
  viewport.y = static_cast<std::uint32_t>(camera.y);
  viewport.width = static_cast<std::uint32_t>(camera.width);
  viewport.height = static_cast<std::uint32_t>(camera.height);
  viewport.minZ = camera.minZ;
  viewport.maxZ = camera.maxZ;
  const float x = static_cast<float>(Pointer().cursorX);
  const float y = static_cast<float>(Pointer().cursorY);
  // Unprojecting the pointer at depth 0 and at depth 1 of the viewport gives two points on the ray
  // through that pixel, from the near plane to the far plane.
  const gfx::Vector3 nearPoint =
      gfx::Vec3Unproject({x, y, 0.0f}, viewport, camera.projection, camera.view, camera.world);
  const gfx::Vector3 farPoint =
      gfx::Vec3Unproject({x, y, 1.0f}, viewport, camera.projection, camera.view, camera.world);
  // Argument 0 places the plane on its axis, and the normal is the unit vector along that axis.
  const float v = VarToSingle(call.Argument(0));
  gfx::Vector3 point;
  gfx::Vector3 normal;
  switch (planeAxis) {
    case Axis::kX:
      point.x = v;
      normal.x = 1;
      break;
    case Axis::kY:
      point.y = v;
      normal.y = 1;
      break;
    case Axis::kZ:
      point.z = v;
      normal.z = 1;
      break;
  }
  // A ray parallel to the plane meets it nowhere: the answer is 0.
  gfx::Vector3 meeting;
  if (!gfx::PlaneIntersectLine(gfx::PlaneFromPointNormal(point, normal), nearPoint, farPoint, meeting))
    return 0.0f;
  // Example: TargetXofZ(10) meets the plane z = 10 and answers the x of that point.
  return wanted == Axis::kX ? meeting.x : wanted == Axis::kY ? meeting.y : meeting.z;
}

void AnswerPlanePoint(InternalCall& call, Axis planeAxis, Axis wanted) {
  // The value is read-only: an assignment is accepted and ignored.
  if (!call.Assigning()) call.Answer(Variant::Single(PlanePoint(call, planeAxis, wanted)));
}

// Press and release go through UpdatePointer for the running script's player, with 1 for down and
// -1 for up.
void ActionDown(InternalCall&) { UpdatePointer(ScriptCurrentPlayerIndex(), 1); }
void ActionUp(InternalCall&) { UpdatePointer(ScriptCurrentPlayerIndex(), -1); }
// The slot is bound to the field itself, so a script reads and assigns the colour directly.
void Color(InternalCall& call) { call.slot.BindLong(Pointer().cursorColor); }

// The sprite set the pointer shows, "" for none.
const SpriteSet* PointerSpriteSet() {
  const std::int32_t index = Pointer().cursorSprite;
  // An index outside the sprite sets, such as -1, means no sprite, and both readers then answer
  // empty text.
  if (index < 0 || index >= static_cast<std::int32_t>(gameData.spriteSets.size())) return nullptr;
  return &gameData.spriteSets[static_cast<std::size_t>(index)];
}

void Effect(InternalCall& call) {
  if (call.Assigning()) {
    // An effect name is stored as its sprite-set index; reading turns that set's name back into an
    // effect scripting id.
    Pointer().cursorSprite = VarToLong(ScriptLookupEffect(VarToText(call.value), true, true).value);
    return;
  }
  const SpriteSet* set = PointerSpriteSet();
  call.Answer(
      Variant::Text(set == nullptr ? std::u16string() : ScriptParseScriptingId(set->name, kObjectEffect)));
}

void Sprite(InternalCall& call) {
  if (call.Assigning()) {
    // A sprite name is stored as its index; reading answers the set's name as it is stored.
    Pointer().cursorSprite = VarToLong(ScriptLookupSprite(VarToText(call.value), -1, true, true).value);
    return;
  }
  const SpriteSet* set = PointerSpriteSet();
  call.Answer(Variant::Text(set == nullptr ? std::u16string() : set->name));
}

void X(InternalCall& call) { call.slot.BindLong(Pointer().cursorX); }
void Y(InternalCall& call) { call.slot.BindLong(Pointer().cursorY); }
// Relative movement and the wheel are bound like the position, so scripts may overwrite them too.
void DeltaX(InternalCall& call) { call.slot.BindLong(Pointer().relativeX); }
void DeltaY(InternalCall& call) { call.slot.BindLong(Pointer().relativeY); }
void DeltaZ(InternalCall& call) { call.slot.BindLong(Pointer().wheel); }

void TargetMap(InternalCall& call) {
  // The value is only read; with no map under the pointer, or an index past the last map, the
  // answer is empty text.
  if (call.Assigning()) return;
  const std::int32_t map = FindPointerTarget(false).map;
  const bool found = map >= 0 && map <= gameData.maps.LastIndex();
  call.Answer(Variant::Text(found ? gameData.maps[map].fileName : std::u16string()));
}

void TargetXofZ(InternalCall& call) { AnswerPlanePoint(call, Axis::kZ, Axis::kX); }
void TargetYofZ(InternalCall& call) { AnswerPlanePoint(call, Axis::kZ, Axis::kY); }
void TargetXofY(InternalCall& call) { AnswerPlanePoint(call, Axis::kY, Axis::kX); }
void TargetZofY(InternalCall& call) { AnswerPlanePoint(call, Axis::kY, Axis::kZ); }
void TargetYofX(InternalCall& call) { AnswerPlanePoint(call, Axis::kX, Axis::kY); }
void TargetZofX(InternalCall& call) { AnswerPlanePoint(call, Axis::kX, Axis::kZ); }

// Each script name is bound to its handler, and CursorCommands hands this table out.
constexpr InternalCommand kCursorCommands[] = {
    {"Cursor.ActionDown", ActionDown},
    {"Cursor.ActionUp", ActionUp},
    {"Cursor.Color", Color},
    {"Cursor.Effect", Effect},
    {"Cursor.Sprite", Sprite},
    {"Cursor.X", X},
    {"Cursor.Y", Y},
    {"Cursor.DeltaX", DeltaX},
    {"Cursor.DeltaY", DeltaY},
    {"Cursor.DeltaZ", DeltaZ},
    {"Cursor.TargetMap", TargetMap},
    {"Cursor.TargetXofZ", TargetXofZ},
    {"Cursor.TargetYofZ", TargetYofZ},
    {"Cursor.TargetXofY", TargetXofY},
    {"Cursor.TargetZofY", TargetZofY},
    {"Cursor.TargetYofX", TargetYofX},
    {"Cursor.TargetZofX", TargetZofX},
};

}  // namespace

std::span<const InternalCommand> CursorCommands() { return kCursorCommands; }

}  // namespace kiv
