/*
 * Resolves fields, turret spawns, zones, doors, dynamic objects, lights and speakers named in
 * scripts into ScriptValues of kind, index within a map, and map. The words "this" and "relate"
 * come from the running frame. Other names are split by ScriptScopeOf into a map part, resolved by
 * a map, interface or either-kind resolver, and an object part, which ScriptSearchMaps looks up in
 * each map of the scope through that map's name index. A hit is reported to ScriptReachedMap
 * before it is returned. A miss goes to ScriptResolveFailure with a "not loaded" message.
 */
#include "script/script_object_resolvers.h"

#include <string>

#include "core/text_encoding.h"
#include "data/game_data.h"
#include "script/call_frame.h"
#include "script/script_keywords.h"
#include "script/script_map_resolvers.h"
#include "script/script_object_names.h"
#include "script/script_resolve_support.h"

namespace kiv {

namespace {

// The map part of a qualified name, by its resolver: a map (loaded when
// missing), an interface, or either.
std::int32_t MapPart(const std::u16string& part) {
  // The map resolver is asked to load a missing map, raise errors and show progress. Only the
  // index is kept from its value.
  return ScriptResolveMap(part, true, true, true).value.AsLong();
}
std::int32_t InterfacePart(const std::u16string& part) {
  return ScriptResolveInterface(part, true).value.AsLong();
}
std::int32_t MapOrInterfacePart(const std::u16string& part) {
  return ScriptResolveMapOrInterface(part, true).value.AsLong();
}

// A name searched in one list of the maps (no required map, nothing first).
template <typename Record>
ScriptValue SearchList(const ScriptSearchName& name, std::vector<Record> Map::*list,
                       NameIndex Map::ObjectNames::*index, std::int32_t kind, bool raise, const char* word,
                       std::int32_t (*resolvePart)(const std::u16string&) = MapPart) {
  // No required map is passed, so the scope defaults to kSearchEveryMap.
  const ScriptNameScope scope = ScriptScopeOf(name, -1, kSearchEveryMap, resolvePart);
  const ScriptIndexedName indexed(scope.object.text, scope.object.loose);
  // The member pointers pick the same object list and name index out of each map searched.
  const ScriptFound found = ScriptSearchMaps(scope.scope, [&indexed, list, index](std::int32_t map) {
    const Map& record = gameData.maps[map];
    return ScriptFindIndexed(record.*list, record.names.*index, indexed);
  });
  // The message quotes the whole prepared name, including any map part.
  if (found.index < 0)
    return ScriptResolveFailure(kind, raise, AnsiToUtf16(word) + ScriptQuoted(name.text) + u" is not loaded.");
  ScriptReachedMap(found.map);
  return ScriptValue{kind, Variant::Long(found.index), found.map};
}

// A keyword object of the running trigger: the frame's index in its map, or
// the message when the frame has none.
ScriptValue FrameObject(std::int32_t kind, std::int32_t index, bool raise, const char* message) {
  // The index comes from the frame, where -1 means the trigger has no such object.
  if (index < 0) return ScriptResolveFailure(kind, raise, message);
  // The object belongs to the frame's owner map.
  const std::int32_t map = TopFrame().ownerMap;
  ScriptReachedMap(map);
  return ScriptValue{kind, Variant::Long(index), map};
}

}  // namespace

ScriptValue ScriptResolveField(std::u16string_view argument, std::int32_t map, bool raiseErrors) {
  const std::int32_t ownerMap = TopFrame().ownerMap;
  const ScriptSearchName name = ScriptPrepareName(argument);
  if (name.text == u"this" || name.text == u"relate") {
    ScriptValue result;
    // The keyword resolver does the map check and generates map data itself, so no
    // ScriptReachedMap call is made here.
    ScriptResolveFrameKeyword(result, name.text == u"this" ? kKeywordFieldThis : kKeywordFieldRelate, map,
                              raiseErrors);
    return result;
  }
  // The owner map is the default scope, and a map part names an interface. mismatch marks a map
  // part that disagrees with the required map.
  const ScriptNameScope scope = ScriptScopeOf(name, map, ownerMap, InterfacePart);
  if (scope.mismatch) {
    return ScriptResolveFailure(kObjectField, raiseErrors,
                                ScriptExpectingMessage("field", "interface", map, scope.mapPart));
  }
  const ScriptIndexedName indexed(scope.object.text, scope.object.loose);
  const ScriptFound found = ScriptSearchMaps(scope.scope, [&indexed](std::int32_t m) {
    const Map& record = gameData.maps[m];
    return ScriptFindIndexed(record.fields, record.names.fields, indexed);
  });
  if (found.index < 0) {
    return ScriptResolveFailure(kObjectField, raiseErrors,
                                u"Field " + ScriptQuoted(name.text) + u" is not loaded.");
  }
  ScriptReachedMap(found.map);
  return ScriptValue{kObjectField, Variant::Long(found.index), found.map};
}

ScriptValue ScriptResolveTurretSpawn(std::u16string_view argument, bool raiseErrors) {
  const CallFrame& frame = TopFrame();
  const ScriptSearchName name = ScriptPrepareName(argument);
  if (name.text == u"this") {
    return FrameObject(
        kObjectSpawn, frame.thisSpawn, raiseErrors,
        "Turret/Spawn \"this\" cannot be used as this script does not belong to a turret/spawn.");
  }
  // A spawn's map part may name a map or an interface. Only "this" is special here; "relate" is
  // searched as a name.
  return SearchList(name, &Map::spawns, &Map::ObjectNames::spawns, kObjectSpawn, raiseErrors, "Turret/Spawn ",
                    MapOrInterfacePart);
}

ScriptValue ScriptResolveZone(std::u16string_view argument, bool raiseErrors) {
  const CallFrame& frame = TopFrame();
  const ScriptSearchName name = ScriptPrepareName(argument);
  if (name.text == u"this") {
    return FrameObject(kObjectZone, frame.thisZone, raiseErrors,
                       "Zone \"this\" cannot be used as this script does not belong to a zone.");
  }
  return SearchList(name, &Map::zones, &Map::ObjectNames::zones, kObjectZone, raiseErrors, "Zone ");
}

ScriptValue ScriptResolveDoor(std::u16string_view argument, bool raiseErrors) {
  const CallFrame& frame = TopFrame();
  const ScriptSearchName name = ScriptPrepareName(argument);
  if (name.text == u"this") {
    return FrameObject(kObjectDoor, frame.thisDoor, raiseErrors,
                       "Door \"this\" cannot be used as this script does not belong to a door.");
  }
  // Doors are the only objects here that also accept "relate" from the frame.
  if (name.text == u"relate") {
    return FrameObject(kObjectDoor, frame.relateDoor, raiseErrors,
                       "Door \"relate\" cannot be used as this script does not relate to a door.");
  }
  return SearchList(name, &Map::doors, &Map::ObjectNames::doors, kObjectDoor, raiseErrors, "Door ");
}

ScriptValue ScriptResolveDynamicObject(std::u16string_view argument, bool raiseErrors) {
  const std::int32_t ownerMap = TopFrame().ownerMap;
  const ScriptSearchName name = ScriptPrepareName(argument);
  const ScriptNameScope scope = ScriptScopeOf(name, -1, ownerMap, MapOrInterfacePart);
  // Dynamic objects are stored under names that carry the "Dynamic Object " prefix, so the object
  // part is searched with it added.
  const std::u16string searched = ScriptPrefixedName(u"Dynamic Object ", scope.object);
  const ScriptIndexedName indexed(searched, name.loose);
  // A map keeps its dynamic objects among its actors, an interface among its fields.
  const ScriptFound found = ScriptSearchMaps(scope.scope, [&indexed](std::int32_t m) {
    const Map& record = gameData.maps[m];
    return record.isInterface ? ScriptFindIndexed(record.fields, record.names.fields, indexed)
                              : ScriptFindIndexed(record.actors, record.names.actors, indexed);
  });
  if (found.index < 0) {
    return ScriptResolveFailure(kObjectDynamic, raiseErrors,
                                u"Object " + ScriptQuoted(name.text) + u" is not loaded.");
  }
  ScriptReachedMap(found.map);
  return ScriptValue{kObjectDynamic, Variant::Long(found.index), found.map};
}

ScriptValue ScriptResolveLight(std::u16string_view argument, bool raiseErrors) {
  // Lights and speakers need a running script and have no "this" word; every name is searched
  // across all maps.
  ScriptRequireRunningScript();
  return SearchList(ScriptPrepareName(argument), &Map::lights, &Map::ObjectNames::lights, kObjectLight,
                    raiseErrors, "Light ");
}

ScriptValue ScriptResolveSpeaker(std::u16string_view argument, bool raiseErrors) {
  ScriptRequireRunningScript();
  return SearchList(ScriptPrepareName(argument), &Map::speakers, &Map::ObjectNames::speakers, kObjectSpeaker,
                    raiseErrors, "Speaker ");
}

}  // namespace kiv
