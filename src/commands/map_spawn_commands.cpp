// Identifiers that copy objects into a map or interface: zones, lights and
// actors (copied from another actor or made from a template).
#include "commands/map_command_table.h"
#include "commands/map_object_copies.h"
#include "commands/object_executor.h"
#include "commands/number_arguments.h"
#include "core/text_encoding.h"
#include "data/game_data.h"
#include "data/script_record.h"
#include "data/template_application.h"
#include "data/fixed_identifiers.h"
#include "script/call_frame.h"
#include "script/script_actor_resolvers.h"
#include "script/script_convert.h"
#include "script/script_lookups.h"
#include "script/trigger_dispatch.h"
#include "world/placement.h"
#include "world/reference_fields.h"
#include "script/script_object_resolvers.h"
#include "script/script_value_ops.h"

namespace kiv {

namespace {

// Argument 0 names the source zone and argument 1 the copy's name; arguments 2 to 5 give the x and
// y bounds in from/to order, while argument 6 goes to zTo and argument 7 to zFrom.
void SpawnZone(InternalCall& call, std::int32_t map) {
  const ScriptValue source = ScriptResolveZone(call.ArgumentText(0), true);
  ZoneBox box;
  box.xFrom = call.ArgumentLong(2);
  box.xTo = call.ArgumentLong(3);
  box.yFrom = call.ArgumentLong(4);
  box.yTo = call.ArgumentLong(5);
  box.zTo = call.ArgumentLong(6);
  box.zFrom = call.ArgumentLong(7);
  CopyZone(map, source.mapIndex, VarToLong(source.value), call.ArgumentText(1), box);
}

// Argument 0 names the source light, argument 1 the copy's name, and arguments 2 to 4 are passed
// to CopyLight as whole numbers.
void SpawnLight(InternalCall& call, std::int32_t map) {
  const ScriptValue source = ScriptResolveLight(call.ArgumentText(0), true);
  CopyLight(map, source.mapIndex, VarToLong(source.value), call.ArgumentText(1), call.ArgumentLong(2),
            call.ArgumentLong(3), call.ArgumentLong(4));
}

// A copy starts with no ties to other objects or players: each index that
// names another actor, a vehicle, a player or a spawn, and the contact lists.
void CutLinks(Actor& actor) {
  actor.vehicleRidden = -1;
  actor.owningPlayer = -1;
  actor.driver = -1;
  actor.turretOperated = -1;
  actor.driverLink = -1;
  actor.furtherActor1 = -1;
  RemoveMark(actor) = -1;
  EnemyInSight(actor) = -1;
  MoveTargetActor(actor) = -1;
  LastAttacker(actor) = -1;
  LastVictim(actor) = -1;
  LeaderActor(actor) = -1;
  SpawnedBy(actor) = -1;
  TouchingZones(actor).clear();
  TouchingActors(actor).clear();
}

// Names, places and announces the actor appended last to the map's list.
void PlaceNewActor(InternalCall& call, std::int32_t map, bool spawned) {
  const std::u16string name = call.ArgumentText(1);
  const float x = VarToSingle(call.Argument(2));
  const float y = VarToSingle(call.Argument(3));
  const float z = VarToSingle(call.Argument(4));
  const float heading = ScriptConvertRotation(call.Argument(5), true);
  // Snapping happens only when a seventh argument (index 6) exists and is true.
  const bool snap = call.argumentUpper >= 6 && call.ArgumentBoolean(6);
  // The new actor's index is the last slot, so this must run right after the caller has appended
  // to this map's list.
  const auto index = static_cast<std::int32_t>(gameData.maps[map].actors.size()) - 1;
  Map& record = gameData.maps[map];
  record.names.actors.Rename(record.actors, static_cast<std::size_t>(index), name);
  // The reference is taken after Rename, which is given the whole list.
  Actor& actor = record.actors.back();
  // Only copies have their removed flag reset; the source may have been removed, while created
  // actors keep what the template set.
  if (spawned) actor.removed = 0;
  actor.x = x;
  actor.y = y;
  actor.z = z;
  actor.heading = heading;
  // The index returned by SetCharacterPosition, not the appended slot, is what the snap and both
  // events use.
  const std::int32_t placed = SetCharacterPosition(index, map, map, false, false);
  if (snap) SnapCharacterToGrid(map, placed, -1);
  ScriptRaiseObjectEvent(kOwnerActor, placed, kSymTriggerActorLoaded, map);
  ScriptRaiseObjectEvent(kOwnerActor, placed, kSymTriggerActorExistenceChanged, map);
}

void SpawnActor(InternalCall& call, std::int32_t map) {
  // Resolving may load the source's map: the list is read after it.
  const ScriptValue source = ScriptResolveActor(call.ArgumentText(0), -1, true, false);
  const std::int32_t sourceMap = source.mapIndex;
  const std::int32_t sourceActor = VarToLong(source.value);
  const std::vector<Actor>& actors = gameData.maps[sourceMap].actors;
  // An index outside the source map's list is reported with the name the script gave.
  if (sourceActor < 0 || static_cast<std::size_t>(sourceActor) >= actors.size()) {
    RaiseObjectMessage(u"Actor \"" + call.ArgumentText(0) + u"\" does not exist.");
  }
  // The copy is taken before the push_back below, because when the source map is this map,
  // appending can reallocate the list that actors refers to.
  Actor copy = actors[static_cast<std::size_t>(sourceActor)];
  // Each trigger script in the copy is registered for it before its links are cut.
  for (Trigger& trigger : copy.triggers) RegisterScript(trigger.script);
  CutLinks(copy);
  gameData.maps[map].actors.push_back(std::move(copy));
  PlaceNewActor(call, map, true);
}

void CreateActor(InternalCall& call, std::int32_t map) {
  // Argument 0 names an actor template; the new actor is initialised from it, has its trigger
  // scripts registered and the template applied, and is then placed with its removed flag left as
  // set.
  const std::int32_t templateIndex = VarToLong(ScriptLookupActorTemplate(call.ArgumentText(0), true).value);
  Actor actor;
  InitCharacterFromTemplate(actor, templateIndex, false);
  for (Trigger& trigger : actor.triggers) RegisterScript(trigger.script);
  ApplyActorTemplate(actor, false, false);
  gameData.maps[map].actors.push_back(std::move(actor));
  PlaceNewActor(call, map, false);
}

constexpr MapCommand kSpawn[] = {
    {"SpawnZone", SpawnZone},
    {"SpawnLight", SpawnLight},
    {"SpawnActor", SpawnActor},
    {"CreateActor", CreateActor},
};

}  // namespace

std::span<const MapCommand> MapSpawnCommands() { return kSpawn; }

}  // namespace kiv
