/*
 * Helpers for property handlers of map objects. They find the map and object that a reference
 * names, with both indices checked, and they read or assign text and full-name properties through
 * the InternalCall.
 */
#include "commands/map_object_access.h"

#include <cmath>

#include "commands/object_kind_commands.h"
#include "core/error.h"
#include "script/script_value_ops.h"

namespace kiv {

std::int32_t CalledMapIndex(const InternalCall& call) {
  const std::int32_t map = call.object.mapIndex;
  // The accepted range includes -1. Anything outside it raises error 9 before the map list is
  // indexed.
  if (map < -1 || map > gameData.maps.LastIndex()) RaiseError(kErrIndex, "Subscript out of range.");
  return map;
}

Map& CalledMap(const InternalCall& call) { return gameData.maps[CalledMapIndex(call)]; }

std::size_t CalledObjectIndex(const InternalCall& call, std::size_t count) {
  return ObjectListIndex(call.object.value, count);
}

std::u16string MapObjectFullName(std::int32_t map, const std::u16string& name) {
  return u"|" + gameData.maps[map].fileName + u":" + name;
}

std::u16string AssignedText(const InternalCall& call) { return VarToText(call.value); }

void TextProperty(InternalCall& call, std::u16string& text) {
  if (call.Assigning()) {
    text = VarToText(call.value);
  } else {
    call.Answer(Variant::Text(text));
  }
}

void FullNameProperty(InternalCall& call, const std::u16string& name) {
  if (call.Assigning()) RaiseObjectError(u"You cannot change the full name of something.");
  // Assigning raises before any answer is built. Reading joins the called map's file name and the
  // object's name, e.g. file name "town" and name "gate" give "|town:gate".
  call.Answer(Variant::Text(MapObjectFullName(CalledMapIndex(call), name)));
}

void AssignNow(InternalCall& call, PropertySlot& slot) {
  slot.Assign(call.value);
  call.slot = PropertySlot();
}

}  // namespace kiv
