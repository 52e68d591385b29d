/*
 * ActorCall bundles one script access to an actor property: the map and actor indices, the mode,
 * the assigned value and the call's arguments. Record and MapRecord check both indices on every
 * fetch and raise error 9 ("Subscript out of range") rather than index past a list. The Argument
 * helpers turn arguments into text, Long, Single or Boolean, and Answer stores a read's result.
 * ReferenceText and ResolveReference convert actor indices to reference text and back, with -1 for
 * none on either side.
 */
#include "commands/actor_call.h"

#include <utility>

#include "commands/number_arguments.h"
#include "core/error.h"
#include "core/symbol_table.h"
#include "data/game_data.h"
#include "script/script_actor_resolvers.h"
#include "script/script_convert.h"
#include "script/script_dispatch.h"
#include "script/script_object_names.h"
#include "script/script_stack_access.h"
#include "script/script_value_ops.h"

namespace kiv {

namespace {

// Marked noreturn so that callers can use it as a guard right before indexing.
[[noreturn]] void OutOfRange() { RaiseError(kErrIndex, "Subscript out of range"); }

}  // namespace

bool ActorCall::Assigning() const { return mode == kModeAssign; }

Map& ActorCall::MapRecord() const {
  // LastIndex is inclusive, so the test is > rather than >=.
  if (map < 0 || map > gameData.maps.LastIndex()) OutOfRange();
  return gameData.maps[map];
}

Actor& ActorCall::Record() const {
  Map& record = MapRecord();
  if (index < 0 || index >= static_cast<std::int32_t>(record.actors.size())) OutOfRange();
  return record.actors[static_cast<std::size_t>(index)];
}

Variant ActorCall::Argument(std::int32_t i) const {
  // A missing argument reads as empty text, so the typed helpers below convert "" rather than
  // fail.
  if (!HasArgument(i)) return Variant::Text(u"");
  return ScriptGetArgument(i);
}

std::u16string ActorCall::ArgumentText(std::int32_t i) const { return VarToText(Argument(i)); }

std::int32_t ActorCall::ArgumentLong(std::int32_t i) const { return VarToLong(Argument(i)); }

float ActorCall::ArgumentSingle(std::int32_t i) const { return VarToSingle(Argument(i)); }

bool ActorCall::ArgumentBoolean(std::int32_t i) const { return ScriptConvertBoolean(Argument(i), true) != 0; }

void ActorCall::Answer(Variant answer) {
  readValue = std::move(answer);
  // readFilled records that a read produced an answer, apart from whatever readValue holds.
  readFilled = true;
}

std::u16string ActorCall::ReferenceText(std::int32_t other, std::int32_t idKind) const {
  // -1 means no actor and gives empty text before the map is even checked.
  if (other == -1) return u"";
  const Map& record = MapRecord();
  if (other < 0 || other >= static_cast<std::int32_t>(record.actors.size())) OutOfRange();
  const std::u16string& name = record.actors[static_cast<std::size_t>(other)].name;
  // A plain-actor call gets a map-qualified name such as "|town:Guard"; other kinds parse the
  // stored name for idKind.
  if (kind == kObjectActor) return u"|" + record.fileName + u":" + name;
  return ScriptParseScriptingId(name, idKind);
}

std::int32_t ActorCall::ResolveReference(const std::u16string& text, std::int32_t family) const {
  if (text.empty()) return -1;
  ScriptValue found;
  // The call's own kind wins; family only chooses between turret and character when the call is
  // not a plain actor.
  if (kind == kObjectActor) {
    found = ScriptResolveActor(text, map, true, false);
  } else if (family == kObjectTurret) {
    found = ScriptResolveTurret(text, map, true);
  } else {
    found = ScriptResolveCharacter(text, map, true, false);
  }
  return VarToLong(found.value);
}

void RaiseNotActorProperty(std::int32_t code) {
  RaiseError(kErrData, u"Identifier \"" + SymbolName(code) + u"\" is not a property of actors.");
}

}  // namespace kiv
