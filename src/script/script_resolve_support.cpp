/*
 * Implements helpers that the object resolvers share. These include map file names and quoting for
 * messages, "none" failures and the running-script check. They also cover the current player and
 * its in-play party, and the splitting and scoping of "|map:object" names. ScriptScopeOf uses
 * ScriptSplitQualifiedName to decide which maps ScriptSearchMaps will visit. ScriptReachedMap asks
 * the data hooks to generate a map's data once a resolver succeeds on it.
 */
#include "script/script_resolve_support.h"

#include "core/error.h"
#include "core/text_encoding.h"
#include "data/data_hooks.h"
#include "platform/os/letter_case.h"
#include "script/call_frame.h"
#include "script/player_control.h"
#include "script/script_hooks.h"
#include "script/script_text.h"
#include "script/script_value_ops.h"

namespace kiv {

std::u16string ScriptMapFileName(std::int32_t map) {
  // Map -1, the objects of no map, is valid. Any index outside -1 to the last map gives empty
  // text.
  if (map < -1 || map > gameData.maps.LastIndex()) return std::u16string();
  return gameData.maps[map].fileName;
}

std::u16string ScriptQuoted(std::u16string_view text) { return u"\"" + std::u16string(text) + u"\""; }

ScriptValue ScriptNone(std::int32_t kind) { return ScriptValue{kind, Variant::Long(-1), -1}; }

ScriptValue ScriptResolveFailure(std::int32_t kind, bool raise, const std::string& message) {
  if (raise) RaiseError(kErrData, message);
  return ScriptNone(kind);
}

ScriptValue ScriptResolveFailure(std::int32_t kind, bool raise, const std::u16string& message) {
  if (raise) RaiseError(kErrData, message);
  return ScriptNone(kind);
}

// TopFrame is called only for its check; the frame it returns is discarded.
void ScriptRequireRunningScript() { TopFrame(); }

const Player* ScriptCurrentPlayerRecord() {
  const std::int32_t player = scriptHooks.CurrentPlayer();
  // A negative player or one past the table gives nullptr, and then an empty party.
  if (player < 0 || static_cast<std::size_t>(player) >= projectState.players.size()) return nullptr;
  return &projectState.players[static_cast<std::size_t>(player)];
}

const Actor& ScriptMapActor(std::int32_t map, std::int32_t character) {
  const std::vector<Actor>& actors = gameData.maps[map].actors;
  if (character < 0 || static_cast<std::size_t>(character) >= actors.size()) {
    RaiseError(kErrIndex, "Subscript out of range: character " + std::to_string(character) + ".");
  }
  return actors[static_cast<std::size_t>(character)];
}

Variant ScriptPartyInPlay() {
  std::vector<Variant> members;
  if (const Player* player = ScriptCurrentPlayerRecord()) {
    for (const PartyMember& member : player->party) {
      // Actors whose removed flag is nonzero are left out. The array holds character indexes, not
      // party slots.
      if (ScriptMapActor(player->mapIndex, member.character).removed == 0) {
        members.push_back(Variant::Long(member.character));
      }
    }
  }
  return Variant::Array(kVarLong, std::move(members));
}

ScriptQualifiedName ScriptSplitQualifiedName(std::u16string_view name) {
  ScriptQualifiedName split;
  // A name without a leading "|" comes back unqualified, with both parts empty.
  if (name.empty() || name.front() != u'|') return split;
  const std::size_t colon = name.find(u':');
  if (colon == std::u16string_view::npos) RaiseError(kErrInvalidCall, "Invalid procedure call or argument");
  split.qualified = true;
  // The split is at the first colon: "|Town:Bob" gives map part "Town" and object "Bob", and
  // "|:Bob" gives an empty map part.
  split.mapPart = std::u16string(name.substr(1, colon - 1));
  split.objectName = std::u16string(name.substr(colon + 1));
  return split;
}

ScriptNameScope ScriptScopeOf(const ScriptSearchName& name, std::int32_t requiredMap, std::int32_t first,
                              const std::function<std::int32_t(const std::u16string& part)>& resolvePart) {
  ScriptNameScope result;
  result.object = name;
  const ScriptQualifiedName split = ScriptSplitQualifiedName(name.text);
  if (split.qualified) {
    result.object.text = split.objectName;
    result.mapPart = split.mapPart;
    // If resolvePart answers -1, only is -1, so the search covers the objects of no map and not
    // every map.
    const std::int32_t partMap = resolvePart(split.mapPart);
    result.scope.only = partMap;
    // A mismatch is reported only when a map is required. The scope still follows the named map.
    result.mismatch = requiredMap != -1 && partMap != requiredMap;
  } else if (requiredMap != -1) {
    result.scope.only = requiredMap;
  } else {
    result.scope.first = first;
  }
  return result;
}

std::u16string ScriptExpectingMessage(const char* what, const char* mapWord, std::int32_t requiredMap,
                                      const std::u16string& part) {
  return u"Expecting " + AnsiToUtf16(what) + u" in " + AnsiToUtf16(mapWord) + u" \"" +
         ScriptMapFileName(requiredMap) + u"\" and not " + ScriptQuoted(part) + u".";
}

std::u16string ScriptPrefixedName(const char16_t* prefix, const ScriptSearchName& name) {
  // Under loose matching the prefix is lowered to match the already-lowered name, e.g. "character
  // bob".
  std::u16string searched = name.loose ? os::LowerCase(prefix) : std::u16string(prefix);
  searched += name.text;
  return searched;
}

void ScriptReachedMap(std::int32_t map) { dataHooks.GenerateMapData(map, true); }

}  // namespace kiv
