// Identity, references and existence of actors: names, template, player,
// the actors it refers to, its variables, deletion.
#include <cmath>

#include "commands/actor_call.h"
#include "commands/actor_selection.h"
#include "core/error.h"
#include "core/number_text.h"
#include "core/symbol_table.h"
#include "core/text_encoding.h"
#include "data/actor_template.h"
#include "data/fixed_identifiers.h"
#include "data/game_data.h"
#include "data/project_state.h"
#include "data/template_application.h"
#include "player/character_system_fields.h"
#include "script/script_actor_resolvers.h"
#include "script/script_convert.h"
#include "script/script_lookups.h"
#include "script/script_object_names.h"
#include "script/script_party_resolvers.h"
#include "script/script_value_ops.h"
#include "script/trigger_dispatch.h"
#include "script/call_frame.h"
#include "world/map_systems.h"
#include "script/script_map_resolvers.h"
#include "world/combat_targets.h"
#include "world/object_removal.h"
#include "world/vehicles.h"

namespace kiv {

namespace {

// Refusals are data errors (kErrData), not index errors, and never return.
[[noreturn]] void Refuse(const char* message) { RaiseError(kErrData, message); }

// The map-qualified name of an actor of this map, "" for -1.
std::u16string QualifiedName(const ActorCall& call, std::int32_t other) {
  if (other == -1) return u"";
  const Map& record = call.MapRecord();
  // Unlike ActorCall::ReferenceText, an index past the list gives "" instead of error 9, so a
  // stale stored reference reads as empty.
  if (other < 0 || other >= static_cast<std::int32_t>(record.actors.size())) return u"";
  return u"|" + record.fileName + u":" + record.actors[static_cast<std::size_t>(other)].name;
}

std::int32_t ResolveAnyActor(const ActorCall& call, const std::u16string& text) {
  // Empty text clears a reference to -1; any other text goes through the actor resolver on the
  // call's map, whatever the actor's family.
  if (text.empty()) return -1;
  return VarToLong(ScriptResolveActor(text, call.map, true, false).value);
}

std::int32_t TemplateIndex(const std::u16string& text) {
  return VarToLong(ScriptLookupActorTemplate(text, true).value);
}

void Template(ActorCall& call) {
  if (!call.Assigning()) {
    // Reading answers the template's name, or "" when templateIndex lies outside the template
    // list.
    const std::int32_t t = call.Record().templateIndex;
    const bool known = t >= 0 && t < static_cast<std::int32_t>(gameData.actorTemplates.size());
    call.Answer(Variant::Text(known ? gameData.actorTemplates[static_cast<std::size_t>(t)].name.str() : u""));
    return;
  }
  const std::int32_t t = TemplateIndex(VarToText(call.value));
  Actor& actor = call.Record();
  // An index outside the list clears templateId but is still stored in templateIndex below.
  if (t >= 0 && t < static_cast<std::int32_t>(gameData.actorTemplates.size())) {
    const ActorTemplate& chosen = gameData.actorTemplates[static_cast<std::size_t>(t)];
    // A template whose actors are made over when it changes cannot be taken on.
    if (chosen.deferFlag != 0) Refuse("You cannot change the actor to a changeable template.");
    actor.templateId = chosen.id;
  } else {
    actor.templateId = Identifier{};
  }
  actor.templateIndex = t;
  // Runs after both fields are set, so it sees the new template.
  ApplyActorTemplate(actor, false, false);
}

void IsA(ActorCall& call) {
  const std::int32_t t = TemplateIndex(call.ArgumentText(0));
  // Descendant templates count too; the answer is 1 or 0, unlike IsPlayer's -1 or 0.
  call.Answer(Variant::Long(IsSameOrDescendant(call.Record().templateIndex, t) ? 1 : 0));
}

void IsPlayer(ActorCall& call) {
  if (call.Assigning()) Refuse("You cannot change the player of an actor.");
  const Actor& actor = call.Record();
  // Player-owned with no driver, or driven by a valid actor of this map that a player owns: a
  // vehicle whose driver 3 has owningPlayer 0 answers -1.
  bool player = actor.driver == -1 && actor.owningPlayer >= 0;
  const auto& actors = call.MapRecord().actors;
  if (actor.driver >= 0 && actor.driver < static_cast<std::int32_t>(actors.size())) {
    player = player || actors[static_cast<std::size_t>(actor.driver)].owningPlayer >= 0;
  }
  call.Answer(Variant::Long(player ? -1 : 0));
}

void Name(ActorCall& call) {
  if (!call.Assigning()) {
    call.Answer(Variant::Text(ScriptParseScriptingId(call.Record().name, call.kind)));
    return;
  }
  const std::u16string text = VarToText(call.value);
  (void)call.Record();  // error 9 for a reference past the list
  std::u16string name;
  // The family prefix is added on assignment: a character given "Bob" is stored as "Character
  // Bob". A plain actor stores the text as is; any other kind returns without renaming.
  switch (call.kind) {
    case kObjectCharacter: name = u"Character " + text; break;
    case kObjectVehicle: name = u"Vehicle " + text; break;
    case kObjectTurret: name = u"Turret " + text; break;
    case kObjectActor: name = text; break;
    default: return;  // a map object keeps its name
  }
  Map& map = call.MapRecord();
  // The rename goes through the map's name table, not by setting actor.name directly.
  map.names.actors.Rename(map.actors, static_cast<std::size_t>(call.index), std::move(name));
}

void FullName(ActorCall& call) {
  if (call.Assigning()) Refuse("You cannot change the full name of something.");
  // The scripting id parsed for the call's kind, qualified by the map's file name.
  const std::u16string id = ScriptParseScriptingId(call.Record().name, call.kind);
  call.Answer(Variant::Text(u"|" + call.MapRecord().fileName + u":" + id));
}

void Title(ActorCall& call) {
  if (call.Assigning()) {
    const std::u16string text = VarToText(call.value);
    call.Record().displayName = text;
  } else {
    call.Answer(Variant::Text(call.Record().displayName));
  }
}

void MapName(ActorCall& call) {
  if (call.Assigning()) Refuse("You cannot change the map this way.");
  call.Answer(Variant::Text(call.MapRecord().fileName));
}

// Only binds the field; TypedFieldTail then reads or assigns it as a boolean.
void InMap(ActorCall& call) { call.slot.BindBoolean(call.Record().inMap); }
void InCamera(ActorCall& call) { call.slot.BindBoolean(call.Record().inCamera); }

// Assigning stores at once; the event of a change runs in phase 2.
void NonExistent(ActorCall& call) {
  // keptNumber carries to NonExistentChanged in phase 2; resetting it first means a read never
  // raises the event.
  call.keptNumber = 0;
  if (!call.Assigning()) {
    call.Answer(Variant::Byte(call.Record().removed));
    return;
  }
  const std::uint8_t flag = ScriptConvertBoolean(call.value, true) != 0 ? 1 : 0;
  Actor& actor = call.Record();
  // 1 only when the flag really changes, so assigning the current value raises no event.
  call.keptNumber = actor.removed != flag ? 1 : 0;
  actor.removed = flag;
}

void NonExistentChanged(ActorCall& call) {
  if (call.keptNumber != 0) {
    // Runs in phase 2, after the new flag is already stored.
    ScriptRaiseObjectEvent(kOwnerActor, call.index, kSymTriggerActorExistenceChanged, call.map);
  }
}

// References to other actors of the map by their map-qualified names.
void LastAttacked(ActorCall& call) {
  if (call.Assigning()) {
    // An assigned name becomes an index, or -1 for empty text; reads turn it back into a
    // map-qualified name.
    const std::int32_t other = ResolveAnyActor(call, VarToText(call.value));
    call.Record().lastAttacked = other;
  } else {
    call.Answer(Variant::Text(QualifiedName(call, call.Record().lastAttacked)));
  }
}

void LastDamaged(ActorCall& call) {
  if (call.Assigning()) {
    const std::int32_t other = ResolveAnyActor(call, VarToText(call.value));
    call.Record().lastDamaged = other;
  } else {
    call.Answer(Variant::Text(QualifiedName(call, call.Record().lastDamaged)));
  }
}

void Team(ActorCall& call) {
  if (call.Assigning()) {
    const std::int32_t team = ScriptResolveTeam(VarToText(call.value), true, true);
    call.Record().team = team;
    return;
  }
  const std::int32_t team = call.Record().team;
  // Reading answers the team's name, or "" for an index outside projectState.teams.
  const bool known = team >= 0 && team < static_cast<std::int32_t>(projectState.teams.size());
  call.Answer(Variant::Text(known ? projectState.teams[static_cast<std::size_t>(team)].name.str() : u""));
}

// An actor's own variables: read or assigned, never created here.
void Variable(ActorCall& call) {
  const std::u16string name = call.ArgumentText(0);
  // Matched by interned symbol; the first variable with that symbol is the one read or assigned.
  const std::int32_t symbol = SymbolIntern(name);
  Actor& actor = call.Record();
  for (ActorVariable& variable : actor.variables) {
    if (variable.symbol != symbol) continue;
    if (call.Assigning()) {
      variable.value = call.value;
    } else {
      call.Answer(variable.value);
    }
    return;
  }
  // Reached only when no variable matched, so an unknown name is a data error rather than a new
  // variable.
  RaiseError(kErrData, u"Actor (\"" + actor.name + u"\") variable \"" + std::u16string(name) +
                           u"\" does not exist.");
}

void Portrait(ActorCall& call) {
  if (call.Assigning()) Refuse("You cannot alter face graphic this way.");
  // The answer is a seven-element Long array: 10, four zeros, then the map and actor indices;
  // arrayValueBuilt is set before it.
  mapSystems.arrayValueBuilt = true;
  call.Answer(Variant::Array(kVarLong, {Variant::Long(10), Variant::Long(0), Variant::Long(0), Variant::Long(0),
                                        Variant::Long(0), Variant::Long(call.map), Variant::Long(call.index)}));
}

// The interface the actor carries: its own copies of the interface's fields
// and spawns, with no field selected.
void Interface(ActorCall& call) {
  if (!call.Assigning()) {
    // The carried interface is held as a map index in mapReference.kind; a read answers its file
    // name, or "" when it is out of range.
    const std::int32_t carried = call.Record().mapReference.kind;
    const bool known = carried >= 0 && carried <= gameData.maps.LastIndex();
    call.Answer(Variant::Text(known ? gameData.maps[carried].fileName : u""));
    return;
  }
  const std::u16string text = VarToText(call.value);
  // Resolving may load the interface: the record is fetched afterwards.
  const std::int32_t chosen = text.empty() ? -1 : VarToLong(ScriptResolveInterface(text, true).value);
  Actor& actor = call.Record();
  actor.mapReference.kind = chosen;
  // Any index outside the maps, -1 for empty text included, clears the reference and drops carried
  // fields and spawns; a valid one copies them in through CopyCarriedInterface.
  if (chosen < 0 || chosen > gameData.maps.LastIndex()) {
    actor.mapReference.kind = -1;
    actor.carriedFields.clear();
    actor.carriedSpawns.clear();
    return;
  }
  CopyCarriedInterface(actor);
}

// Vehicles and turrets: reads in phase 1, boarding and leaving in phase 2.
void InVehicle(ActorCall& call) {
  // Read only; assignment is handled by BoardVehicle in phase 2.
  if (!call.Assigning()) call.Answer(Variant::Text(call.ReferenceText(call.Record().vehicleRidden, kObjectVehicle)));
}

void BoardVehicle(ActorCall& call) {
  if (!call.Assigning()) return;
  const std::u16string text = VarToText(call.value);
  if (text.empty()) {
    // Empty text makes this actor leave its vehicle: the vehicle position is -1.
    ExitVehicle(call.map, call.index, -1, false, false);
    return;
  }
  // Family kObjectCharacter only keeps the turret resolver out, so the vehicle name goes through
  // the character or the plain-actor resolver.
  EnterVehicle(call.map, call.index, call.ResolveReference(text, kObjectCharacter), false);
}

void Child(ActorCall& call) {
  if (!call.Assigning()) call.Answer(Variant::Text(call.ReferenceText(call.Record().driver, kObjectCharacter)));
}

void BoardedBy(ActorCall& call) {
  if (!call.Assigning()) return;
  const std::u16string text = VarToText(call.value);
  if (text.empty()) {
    // The same calls as BoardVehicle with the two actor positions swapped: here this actor is the
    // vehicle.
    ExitVehicle(call.map, -1, call.index, false, false);
    return;
  }
  EnterVehicle(call.map, call.ResolveReference(text, kObjectCharacter), call.index, false);
}

void InTurret(ActorCall& call) {
  if (!call.Assigning()) call.Answer(Variant::Text(call.ReferenceText(call.Record().turretOperated, kObjectTurret)));
}

void OperateTurret(ActorCall& call) {
  if (!call.Assigning()) return;
  const std::u16string text = VarToText(call.value);
  if (text.empty()) {
    // Empty text leaves the turret; other text is resolved with the turret resolver unless the
    // call is a plain actor.
    ExitTurret(call.map, call.index, -1);
    return;
  }
  EnterTurret(call.map, call.index, call.ResolveReference(text, kObjectTurret));
}

void ExitAll(ActorCall& call) {
  // The optional first argument is read only when present and otherwise counts as false.
  const bool atVehicle = call.HasArgument(0) && call.ArgumentBoolean(0);
  // This actor is passed in the vehicle and turret positions, so whatever occupies it is emptied
  // out.
  ExitVehicle(call.map, -1, call.index, atVehicle, false);
  ExitTurret(call.map, -1, call.index);
}

// The AI's target: the reference text, and SetCharacterTarget on assignment.
void AIFocusRead(ActorCall& call, std::int32_t idKind) {
  if (call.Assigning()) return;
  const std::int32_t focus = call.Record().aiFocus;
  // A plain-actor focus reads through QualifiedName, which gives "" for a stale index; other kinds
  // use ReferenceText, which raises error 9 for one.
  call.Answer(Variant::Text(idKind == kObjectActor ? QualifiedName(call, focus) : call.ReferenceText(focus, idKind)));
}

void AIFocusActor(ActorCall& call) { AIFocusRead(call, kObjectActor); }
void AIFocusChar(ActorCall& call) { AIFocusRead(call, kObjectCharacter); }

void SetAIFocusActor(ActorCall& call) {
  // Empty text targets -1, since ResolveAnyActor returns -1 for it.
  if (call.Assigning()) SetCharacterTarget(call.map, call.index, ResolveAnyActor(call, VarToText(call.value)));
}

void SetAIFocusChar(ActorCall& call) {
  if (!call.Assigning()) return;
  const std::u16string text = VarToText(call.value);
  const std::int32_t target =
      text.empty() ? -1 : VarToLong(ScriptResolveCharacter(text, call.map, true, false).value);
  SetCharacterTarget(call.map, call.index, target);
}

// The nearest other actor in play that the filter keeps, by squared distance;
// the earlier actor wins a tie.
template <typename Keep>
std::int32_t Closest(const ActorCall& call, Keep keep) {
  const std::vector<Actor>& actors = call.MapRecord().actors;
  // self is not range-checked here; both callers fetch Record first, which raises error 9.
  const Actor& self = actors[static_cast<std::size_t>(call.index)];
  // Starting near float's maximum lets any finite distance win. Squared distances compare like
  // true ones, 9 before 16 for 3 and 4 away, and strict < keeps the earlier actor on a tie.
  float best = 3.4028230607e38f;
  std::int32_t winner = -1;
  for (std::size_t i = 0; i < actors.size(); ++i) {
    const Actor& other = actors[i];
    if (static_cast<std::int32_t>(i) == call.index || other.removed != 0 || !keep(other)) continue;
    const float dx = other.x - self.x;
    const float dy = other.y - self.y;
    const float dz = other.z - self.z;
    const float distance = dx * dx + dy * dy + dz * dz;
    if (distance < best) {
      best = distance;
      winner = static_cast<std::int32_t>(i);
    }
  }
  return winner;
}

void ClosestActor(ActorCall& call) {
  if (call.Assigning()) return;
  const std::u16string text = call.ArgumentText(0);
  const std::int32_t t = text.empty() ? -1 : TemplateIndex(text);
  call.Record();  // error 9 once the actor is gone
  const std::int32_t winner = Closest(call, [t](const Actor& other) {
    // With no template named, every actor is kept except those with templateIndex -2.
    if (t == -1) return other.templateIndex != -2;
    return IsSameOrDescendant(other.templateIndex, t);
  });
  call.Answer(Variant::Text(QualifiedName(call, winner)));
}

bool IsCharacterName(const std::u16string& name) {
  std::size_t first = 0;
  while (first < name.size() && name[first] == u' ') ++first;
  return StartsWithText(std::u16string_view(name).substr(first), u"character ");
}

void ClosestChar(ActorCall& call) {
  if (call.Assigning()) return;
  call.Record();  // error 9 once the actor is gone
  const std::int32_t winner = Closest(call, [](const Actor& other) { return IsCharacterName(other.name); });
  // Answers "" when no character qualifies, else the winner's scripting id parsed as a character.
  call.Answer(Variant::Text(winner < 0 ? u"" : ScriptParseScriptingId(call.MapRecord().actors[static_cast<std::size_t>(winner)].name, kObjectCharacter)));
}

// A player's character stays; any other leaves play and is taken off the map
// on the next removal pass, also while a waiting script names it.
void DeleteCheck(ActorCall& call) {
  // Runs in phase 1, so a playable actor is refused before Delete changes anything.
  if (call.Record().owningPlayer >= 0) Refuse("You cannot delete a playable actor.");
}

void Delete(ActorCall& call) {
  // Taken out of play first, then its slot cleared, then marked as the comment below requires.
  RemoveCharacterFromPlay(call.map, call.index);
  ClearCharacterSlot(call.map, call.index);
  // The respawn time "never" is the forced remove mark; set after the slot is
  // cleared, which would reset it to an ordinary mark.
  RemoveMark(call.Record()) = kForcedRemoveMark;
}

// Each entry gives the script name, then the phase 1 and phase 2 handlers; either may be nullptr,
// and Exit has only phase 2.
constexpr ActorProperty kIdentity[] = {
    {"Interface", Interface, nullptr},
    {"InVehicle", InVehicle, BoardVehicle},
    {"Child", Child, BoardedBy},
    {"InTurret", InTurret, OperateTurret},
    {"Exit", nullptr, ExitAll},
    {"AIFocusActor", AIFocusActor, SetAIFocusActor},
    {"AIFocusChar", AIFocusChar, SetAIFocusChar},
    {"ClosestActor", ClosestActor, nullptr},
    {"ClosestChar", ClosestChar, nullptr},
    {"Delete", DeleteCheck, Delete},
    {"Template", Template, nullptr},
    {"IsA", IsA, nullptr},
    {"IsPlayer", IsPlayer, nullptr},
    {"Name", Name, nullptr},
    {"FullName", FullName, nullptr},
    {"Title", Title, nullptr},
    {"Map", MapName, nullptr},
    {"InMap", InMap, nullptr},
    {"InCamera", InCamera, nullptr},
    {"NonExistent", NonExistent, NonExistentChanged},
    {"LastAttacked", LastAttacked, nullptr},
    {"LastDamaged", LastDamaged, nullptr},
    {"Team", Team, nullptr},
    {"Variable", Variable, nullptr},
    {"Portrait", Portrait, nullptr},
};

}  // namespace

// The span views static constexpr storage, so it stays valid for the program's life.
std::span<const ActorProperty> ActorIdentityProperties() { return kIdentity; }

}  // namespace kiv
