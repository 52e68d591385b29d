// How an actor is drawn: part colours and tint, sprite sets of parts and
// effect layers, flashing, visibility flags, scale, attachments, poses chosen
// by scripts and the holding points of the current frame.
//
// The actor's two Attachment lists: attachedSprites are its effect layers
// (layer 0 is what Texture without a part name sets; Color and Specular reach
// all of them), attachedEffects the attachments that AttachEffect and
// AttachSprite add and combat's effect animations append to.
#include <string>

#include "commands/actor_call.h"
#include "commands/actor_selection.h"
#include "core/error.h"
#include "core/symbol_table.h"
#include "data/game_data.h"
#include "data/object_defaults.h"
#include "mathkiv/lists.h"
#include "player/shell_state.h"
#include "render/sprite_drawing.h"
#include "script/script_lookups.h"
#include "script/script_object_names.h"
#include "script/script_value_ops.h"
#include "script/timed_changes.h"
#include "world/actor_pose.h"
#include "world/holding_point.h"
#include "world/party_operations.h"
#include "world/sprite_layers.h"

namespace kiv {

namespace {

// kAlphaMask keeps the top byte of a colour and kColourMask keeps the low 24 colour bits.
constexpr std::uint32_t kAlphaMask = 0xFF000000u;
constexpr std::uint32_t kColourMask = 0x00FFFFFFu;
// Sprite-set flag: the set's frames turn with the actor's heading.
constexpr std::uint8_t kSetTurnsWithHeading = 4;

// Scripts carry colours as signed 32-bit Longs, and both casts keep the bits unchanged, so
// 0xFF000000 appears in a script as -16777216.
std::uint32_t AsColour(const Variant& value) { return static_cast<std::uint32_t>(VarToLong(value)); }
Variant ColourValue(std::uint32_t colour) { return Variant::Long(static_cast<std::int32_t>(colour)); }

// Color and Color2 share one handler, which tells them apart by the symbol name of the call's
// code.
bool IsColor2(const ActorCall& call) { return SymbolName(call.code) == u"Color2"; }

// Color splits a value into the tint's alpha and an opaque part colour;
// Color2 stores it as it is.
void StorePartColour(Actor& actor, AppearancePart& part, std::uint32_t value, bool second) {
  if (second) {
    part.colors[0] = value;
    return;
  }
  // For example, Color with 0x80FF0000 sets the tint to 0x80FFFFFF and the part colour to
  // 0xFFFF0000.
  actor.tint = value | kColourMask;
  part.colors[0] = value | kAlphaMask;
}

Variant ReadColour(const Actor& actor, std::uint32_t colour, bool second) {
  if (!second) return ColourValue(colour);
  // Color returns the stored value unchanged. Color2 combines the tint's alpha with the colour's
  // low 24 bits: tint 0x80FFFFFF and colour 0xFF00FF00 give 0x8000FF00.
  return ColourValue((actor.tint & kAlphaMask) | (colour & kColourMask));
}

// The search returns the first part whose slot equals the interned code, or -1 if no part matches.
std::int32_t FindPart(const Actor& actor, std::int32_t code) {
  for (std::size_t k = 0; k < actor.parts.size(); ++k) {
    if (actor.parts[k].slot == code) return static_cast<std::int32_t>(k);
  }
  return -1;
}

const SpriteSet* SetAt(std::int32_t index) {
  // This returns null for a negative or past-end index, so callers treat an unset or invalid
  // sprite set as having none.
  if (index < 0 || static_cast<std::size_t>(index) >= gameData.spriteSets.size()) return nullptr;
  return &gameData.spriteSets[static_cast<std::size_t>(index)];
}

void Colour(ActorCall& call) {
  const bool second = IsColor2(call);
  Actor& actor = call.Record();
  if (!call.HasArgument(0)) {
    if (!call.Assigning()) {
      // Reading without a part name prefers effect layer 0. If there are no effect layers it reads
      // part 0, and kNoColor if there are no parts either.
      if (!actor.attachedSprites.empty()) {
        call.Answer(ReadColour(actor, actor.attachedSprites[0].color, second));
      } else {
        call.Answer(ReadColour(actor, actor.parts.empty() ? kNoColor : actor.parts[0].colors[0], second));
      }
      return;
    }
    const std::uint32_t value = AsColour(call.value);
    // Assigning without a part name writes every part, every character layer with area -1 and
    // colourIndex 0, and every effect layer.
    for (AppearancePart& part : actor.parts) StorePartColour(actor, part, value, second);
    for (CharacterLayer& layer : actor.characterLayers) {
      if (layer.area == -1 && layer.colourIndex == 0) layer.colour = value;
    }
    for (Attachment& layer : actor.attachedSprites) layer.color = value;
    return;
  }
  const std::int32_t code = SymbolIntern(call.ArgumentText(0));
  const std::int32_t found = FindPart(actor, code);
  if (!call.Assigning()) {
    // If the named part is missing, reading answers -1 rather than a colour.
    call.Answer(found < 0 ? Variant::Long(-1)
                          : ReadColour(actor, actor.parts[static_cast<std::size_t>(found)].colors[0], second));
    return;
  }
  const std::uint32_t value = AsColour(call.value);
  // Assigning to a missing part appends a new part carrying this colour, then rebuilds the sprite
  // layers because the part list has grown.
  if (found < 0) {
    AppearancePart part;
    part.slot = code;
    StorePartColour(actor, part, value, second);
    actor.parts.push_back(part);
    RebuildSpriteLayers(actor);
    return;
  }
  AppearancePart& part = actor.parts[static_cast<std::size_t>(found)];
  StorePartColour(actor, part, value, second);
  for (CharacterLayer& layer : actor.characterLayers) {
    if (layer.area != -1 || layer.source != found) continue;
    // Character layers with area -1 that come from this part take the part colour at their
    // colourIndex. A layer whose index is out of range keeps its old colour.
    if (layer.colourIndex >= 0 && static_cast<std::size_t>(layer.colourIndex) < part.colors.size())
      layer.colour = part.colors[static_cast<std::size_t>(layer.colourIndex)];
  }
  const SpriteSet* set = SetAt(part.spriteSet);
  // Body colours are propagated when the body part (index 0) changed, or when the part's sprite
  // set has the follows-body-colours flag.
  if (found == 0 || (set != nullptr && (set->flags & kSpriteSetFollowsBodyColors) != 0)) PropagateBodyColors(actor);
}

void SetCollisionFromSet(Actor& actor, std::int32_t spriteSet) {
  const SpriteSet* set = SetAt(spriteSet);
  // The collision shape comes from the first direction of the set's first pose. It falls back to
  // the default character shape when the set is missing or has no poses.
  actor.collisionShape = (set == nullptr || set->poses.empty()) ? objectDefaults.characterCollisionShape
                                                                : set->poses[0].directions[0].collision;
}

void Texture(ActorCall& call) {
  Actor& actor = call.Record();
  if (!call.HasArgument(0)) {
    if (!call.Assigning()) {
      // Without a part name, Texture works on effect layer 0. Reading answers empty text when
      // there is no layer or no valid set.
      const SpriteSet* set = actor.attachedSprites.empty() ? nullptr : SetAt(actor.attachedSprites[0].spriteSet);
      call.Answer(Variant::Text(set == nullptr ? u"" : ScriptParseScriptingId(set->name, kObjectEffect)));
      return;
    }
    const std::int32_t index = VarToLong(ScriptLookupEffect(VarToText(call.value), true, true).value);
    // Writes go through a reference taken after the lookup; the actor reference from before the
    // lookup is not used again.
    Actor& again = call.Record();
    if (again.attachedSprites.empty()) again.attachedSprites.emplace_back();
    Attachment& layer = again.attachedSprites[0];
    layer.spriteSet = index;
    layer.valueA = 0;  // the animation starts again
    RebuildSpriteLayers(again);
    return;
  }
  const std::int32_t code = SymbolIntern(call.ArgumentText(0));
  if (!call.Assigning()) {
    const std::int32_t found = FindPart(actor, code);
    const SpriteSet* set = found < 0 ? nullptr : SetAt(actor.parts[static_cast<std::size_t>(found)].spriteSet);
    // A part's set name is answered as stored, while layer 0's name goes through
    // ScriptParseScriptingId with kObjectEffect.
    call.Answer(Variant::Text(set == nullptr ? u"" : set->name.str()));
    return;
  }
  const std::int32_t index = VarToLong(ScriptLookupSprite(VarToText(call.value), code, true, true).value);
  Actor& again = call.Record();
  bool any = false;
  // Every part with this slot takes the new set, not only the first one. Changing part 0 also
  // refreshes the collision shape, and if no part matches, a new part is appended.
  for (std::size_t k = 0; k < again.parts.size(); ++k) {
    if (again.parts[k].slot != code) continue;
    any = true;
    again.parts[k].spriteSet = index;
    if (k == 0) SetCollisionFromSet(again, index);
  }
  if (!any) {
    AppearancePart part;
    part.slot = code;
    part.spriteSet = index;
    again.parts.push_back(part);
  }
  RebuildSpriteLayers(again);
}

void Tint(ActorCall& call) {
  // The uint32 tint is bound as a Long by reinterpreting its storage, so scripts read and write
  // the raw bits.
  call.slot.BindLong(reinterpret_cast<std::int32_t&>(call.Record().tint));
}

void Flash(ActorCall& call) {
  const std::int32_t count = call.ArgumentLong(1);
  // A count below 1 raises the error before any field changes. Argument 2 becomes the third flash
  // value, and flashing starts at 0.
  if (count < 1) RaiseError(kErrData, "You cannot have a flash count less than 1.");
  Actor& actor = call.Record();
  actor.flashColor = static_cast<std::uint32_t>(call.ArgumentLong(0));
  actor.flashValues = {count, 0, call.ArgumentLong(2)};
  actor.flashing = 0;
}

void FlashStart(ActorCall& call) {
  Actor& actor = call.Record();
  actor.flashColor = static_cast<std::uint32_t>(call.ArgumentLong(0));
  // FlashStart uses a count of 1 and sets flashing to 1. FlashStop zeroes only the third flash
  // value.
  actor.flashValues = {1, 0, call.ArgumentLong(1)};
  actor.flashing = 1;
}

void FlashStop(ActorCall& call) { call.Record().flashValues[2] = 0; }

// These flags are bound straight to the record's fields, so one handler serves both reading and
// assigning.
void NoDraw(ActorCall& call) { call.slot.BindBoolean(call.Record().noDraw); }
void NoRect(ActorCall& call) { call.slot.BindBoolean(call.Record().noRect); }
void Face(ActorCall& call) { call.slot.BindBoolean(call.Record().face); }
void Shadow(ActorCall& call) { call.slot.BindBoolean(call.Record().shadow); }
void ShadowColor(ActorCall& call) {
  call.slot.BindLong(reinterpret_cast<std::int32_t&>(call.Record().shadowColor));
}

void Specular(ActorCall& call) {
  Actor& actor = call.Record();
  if (!call.Assigning()) {
    call.Answer(ColourValue(actor.specular));
    return;
  }
  const std::int32_t value = VarToLong(call.value);
  actor.specular = static_cast<std::uint32_t>(value);
  // Assigning specular also copies the value into valueD of every effect layer. Reading answers
  // only the actor's own value.
  for (Attachment& layer : actor.attachedSprites) layer.valueD = value;
}

void ScaleX(ActorCall& call) { call.slot.BindSingle(call.Record().scaleX); }
void ScaleY(ActorCall& call) { call.slot.BindSingle(call.Record().scaleY); }
void ScaleZ(ActorCall& call) { call.slot.BindSingle(call.Record().scaleZ); }

void Rescale(ActorCall& call) {
  const Variant x = call.Argument(0);
  const Variant y = call.Argument(1);
  const Variant z = call.Argument(2);
  // Argument 3 both switches timing on (read as a boolean) and gives the duration (read as a
  // Long). A value of 0 means the scales change at once.
  const bool timed = call.HasArgument(3) && call.ArgumentBoolean(3);
  const std::int32_t duration = timed ? call.ArgumentLong(3) : 0;
  // Each change is keyed by its own property with no arguments; one the
  // timed changes do not take over is made at once.
  const std::pair<const char16_t*, Variant> targets[] = {{u"ScaleX", x}, {u"ScaleY", y}, {u"ScaleZ", z}};
  // Scales are Singles: a value beyond their range overflows before any changes.
  const float singles[] = {VarToSingle(x), VarToSingle(y), VarToSingle(z)};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const auto& [name, value] = targets[axis];
    // When ScriptStartTimedChange takes an axis over, that axis is left to the timed change.
    // Otherwise its scale is written at once through a freshly fetched record.
    if (timed && ScriptStartTimedChange(SymbolIntern(name), call.object, -1, value, duration)) continue;
    Actor& actor = call.Record();
    float* scale[] = {&actor.scaleX, &actor.scaleY, &actor.scaleZ};
    *scale[axis] = singles[axis];
  }
}

void Attach(ActorCall& call, bool effect) {
  const std::u16string name = call.ArgumentText(0);
  const std::int32_t index = effect ? VarToLong(ScriptLookupEffect(name, true, false).value)
                                    : VarToLong(ScriptLookupSprite(name, -1, true, false).value);
  const std::int32_t value = call.ArgumentLong(1);
  const bool flag = call.ArgumentBoolean(2);
  const bool reuse = call.ArgumentBoolean(3);
  std::vector<Attachment>& list = call.Record().attachedEffects;
  std::size_t slot = list.size();
  // With reuse set, the first entry with the same sprite set is overwritten. Otherwise, or if none
  // matches, slot equals the list's size and a new entry is appended.
  if (reuse) {
    for (std::size_t k = 0; k < list.size(); ++k) {
      if (list[k].spriteSet == index) {
        slot = k;
        break;
      }
    }
  }
  if (slot == list.size()) list.emplace_back();
  Attachment& entry = list[slot];
  entry.spriteSet = index;
  entry.valueA = 0;  // elapsed: the animation starts again
  entry.valueB = value;
  entry.valueC = 0;
  entry.byteE = 0;
  // byteF holds the flag as 0 or 1, and the other value and byte fields are zeroed.
  entry.byteF = flag ? 1 : 0;
  entry.byteG = 0;
}

void Detach(ActorCall& call, bool effect) {
  const std::u16string name = call.ArgumentText(0);
  const std::int32_t index = effect ? VarToLong(ScriptLookupEffect(name, true, false).value)
                                    : VarToLong(ScriptLookupSprite(name, -1, true, false).value);
  const bool all = call.ArgumentBoolean(1);
  std::vector<Attachment>& list = call.Record().attachedEffects;
  // The walk runs backwards so removing an entry does not shift entries not yet visited. Without
  // all, only the matching entry with the highest index is removed.
  for (std::size_t k = list.size(); k-- > 0;) {
    if (list[k].spriteSet != index) continue;
    ArrayRemove(list, static_cast<std::int32_t>(k));
    if (!all) break;
  }
}

void AttachEffect(ActorCall& call) { Attach(call, true); }
void AttachSprite(ActorCall& call) { Attach(call, false); }
void DetachEffect(ActorCall& call) { Detach(call, true); }
void DetachSprite(ActorCall& call) { Detach(call, false); }

// The script pose restarts: the Character System adds this tick's time
// before it is drawn, so the pose shows from 0 ms.
void StartPose(Actor& actor, std::int32_t pose, std::int32_t playCount) {
  actor.pose = pose;
  actor.poseValue = playCount;
  actor.customPoseTime = -shell.frameElapsed;
}

void Pose(ActorCall& call) {
  Actor& actor = call.Record();
  if (!call.Assigning()) {
    // Pose 0 means no pose: reading it gives empty text, and assigning empty text sets 0.
    call.Answer(Variant::Text(actor.pose == 0 ? u"" : SymbolName(actor.pose)));
    return;
  }
  const std::u16string text = VarToText(call.value);
  StartPose(actor, text.empty() ? 0 : SymbolIntern(text), -1);
}

void PosePlay(ActorCall& call) {
  const std::int32_t pose = SymbolIntern(call.ArgumentText(0));
  const std::int32_t count = call.ArgumentLong(1);
  StartPose(call.Record(), pose, count);
}

void PoseStart(ActorCall& call) { StartPose(call.Record(), SymbolIntern(call.ArgumentText(0)), -1); }
// PoseStop clears only the pose and leaves poseValue and customPoseTime as they were.
void PoseStop(ActorCall& call) { call.Record().pose = 0; }

void HoldingPoint(ActorCall& call, std::size_t axis) {
  const std::int32_t n = call.ArgumentLong(0);
  const Actor& actor = call.Record();
  // Holding points 1 to 4 map to indexes 0 to 3. Nothing is answered when there are no parts, n is
  // out of range, or part 0 has no valid set.
  if (actor.parts.empty() || n < 1 || n > 4) return;
  const std::int32_t setIndex = actor.parts[0].spriteSet;
  const SpriteSet* set = SetAt(setIndex);
  if (set == nullptr) return;
  const std::int32_t direction = ActorDrawDirection(actor);
  std::int32_t pose = 0;
  std::int32_t time = 0;
  SelectActorPose(call.map, actor, setIndex, kAllSpriteGroups, direction, pose, time);
  // The point is turned by the actor's heading only when the set's frames turn with the heading.
  const float angle = (set->flags & kSetTurnsWithHeading) != 0 ? actor.heading : 0.0f;
  std::array<std::int32_t, 3> point{};
  const Actor& again = call.Record();
  const std::array<float, 3> base{again.x, again.y, again.z};
  const std::array<float, 3> scale{again.scaleX, again.scaleY, again.scaleZ};
  if (!MeasureHoldingPoint(setIndex, pose, direction, time, n - 1, point, angle)) {
    call.Answer(Variant::Double(0.0));
    return;
  }
  // The result is the actor's coordinate plus its scale times the point, so x 100, scaleX 2 and
  // point x 5 give 110.
  call.Answer(Variant::Double(static_cast<double>(base[axis]) +
                              static_cast<double>(scale[axis]) * static_cast<double>(point[axis])));
}

void HoldingPointX(ActorCall& call) { HoldingPoint(call, 0); }
void HoldingPointY(ActorCall& call) { HoldingPoint(call, 1); }
void HoldingPointZ(ActorCall& call) { HoldingPoint(call, 2); }

// This table maps each property name to its handler, and Color and Color2 share the Colour
// handler.
constexpr ActorProperty kAppearance[] = {
    {"Color", Colour, nullptr},
    {"Color2", Colour, nullptr},
    {"Tint", Tint, nullptr},
    {"Texture", Texture, nullptr},
    {"Flash", Flash, nullptr},
    {"FlashStart", FlashStart, nullptr},
    {"FlashStop", FlashStop, nullptr},
    {"NoDraw", NoDraw, nullptr},
    {"NoRect", NoRect, nullptr},
    {"Face", Face, nullptr},
    {"Shadow", Shadow, nullptr},
    {"ShadowColor", ShadowColor, nullptr},
    {"Specular", Specular, nullptr},
    {"ScaleX", ScaleX, nullptr},
    {"ScaleY", ScaleY, nullptr},
    {"ScaleZ", ScaleZ, nullptr},
    {"Rescale", Rescale, nullptr},
    {"AttachEffect", AttachEffect, nullptr},
    {"AttachSprite", AttachSprite, nullptr},
    {"DetachEffect", DetachEffect, nullptr},
    {"DetachSprite", DetachSprite, nullptr},
    {"Pose", Pose, nullptr},
    {"PosePlay", PosePlay, nullptr},
    {"PoseStart", PoseStart, nullptr},
    {"PoseStop", PoseStop, nullptr},
    {"HoldingPointX", HoldingPointX, nullptr},
    {"HoldingPointY", HoldingPointY, nullptr},
    {"HoldingPointZ", HoldingPointZ, nullptr},
};

}  // namespace

// The table has static storage, so the returned span stays valid.
std::span<const ActorProperty> ActorAppearanceProperties() { return kAppearance; }

}  // namespace kiv
