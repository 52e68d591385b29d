/*
 * Turns a script argument that names an actor, character, vehicle or turret into a ScriptValue
 * holding the object kind, its index and its map. Each public resolver first requires a running
 * script and prepares the name. The words main, relate and this (and party for actors and
 * characters) are answered from the top call frame, the current player's controlled member or the
 * hooks' relate context. Any other name is searched among the actors of the maps under a kind
 * prefix. Lookups found in a map return through Found, which reports that map; failures go to
 * ScriptResolveFailure with a message and the caller's raise flag.
 */
#include "script/script_actor_resolvers.h"

#include <string>

#include "core/error.h"
#include "core/text_encoding.h"
#include "core/number_text.h"
#include "data/game_data.h"
#include "script/call_frame.h"
#include "script/player_control.h"
#include "script/project_options.h"
#include "script/script_hooks.h"
#include "script/script_keywords.h"
#include "script/script_map_resolvers.h"
#include "script/script_object_names.h"
#include "script/script_resolve_support.h"
#include "script/script_value_ops.h"

namespace kiv {

namespace {

// Found lookups pass through here so that ScriptReachedMap learns the map of the object before the
// value is built.
ScriptValue Found(std::int32_t kind, std::int32_t index, std::int32_t map) {
  ScriptReachedMap(map);
  return ScriptValue{kind, Variant::Long(index), map};
}

// The map named is the requested one, so the text reads as the object not being in that map's
// file.
std::u16string DifferentMap(std::int32_t map) {
  return u" in a different map from \"" + ScriptMapFileName(map) + u"\".";
}

// The character that the relate context of the map systems names; -1 none.
struct RelateContext {
  std::int32_t map = -1;
  std::int32_t character = -1;
};
// The hooks fill both fields through references; a field they leave alone stays -1.
RelateContext CurrentRelateContext() {
  RelateContext context;
  scriptHooks.RelateContext(context.map, context.character);
  return context;
}

// The party of the current player as a team reference, in its map.
ScriptValue PartyTeam() {
  // With no current player record the team carries map -1.
  const Player* player = ScriptCurrentPlayerRecord();
  return ScriptValue{kObjectTeam, ScriptPartyInPlay(), player != nullptr ? player->mapIndex : -1};
}

// A name searched among the characters of the maps, under its prefix; the map
// part of a qualified name is a map, loaded unless a map is required.
ScriptValue SearchCharacters(const ScriptSearchName& name, const char16_t* prefix, std::int32_t kind,
                             std::int32_t requiredMap, bool raise, const char* what, const char* word,
                             const char* suffix) {
  const ScriptNameScope scope =
      ScriptScopeOf(name, requiredMap, kSearchEveryMap, [requiredMap](const std::u16string& part) {
        return ScriptResolveMap(part, requiredMap == -1, true, true).value.AsLong();
      });
  // A name whose map part conflicts with the required map fails here, before any actor list is
  // searched.
  if (scope.mismatch) {
    return ScriptResolveFailure(kind, raise, ScriptExpectingMessage(what, "map", requiredMap, scope.mapPart));
  }
  const std::u16string searched = ScriptPrefixedName(prefix, scope.object);
  const ScriptIndexedName indexed(searched, name.loose);
  const ScriptFound found = ScriptSearchMaps(scope.scope, [&indexed](std::int32_t map) {
    const Map& record = gameData.maps[map];
    return ScriptFindIndexed(record.actors, record.names.actors, indexed);
  });
  // found.index stays negative when no map in scope holds the name; the message is word, the
  // quoted name and suffix, e.g. Vehicle "Jeep" is not loaded.
  if (found.index < 0) return ScriptResolveFailure(kind, raise, AnsiToUtf16(word) + ScriptQuoted(name.text) + AnsiToUtf16(suffix));
  return Found(kind, found.index, found.map);
}

// "P2" with party shortcut names on: the character of slot 2 of the current
// player's party; -1 for any other name.
std::int32_t PartyShortcutSlot(const std::u16string& name, const Player*& player) {
  // player is set before any check, so the caller gets the current record even when -1 is
  // returned.
  player = ScriptCurrentPlayerRecord();
  // Longer names are rejected, so at most two digits follow the letter.
  if (!ScriptPartyShortcutNames() || name.empty() || name.size() > 3) return -1;
  if (name.front() != u'P' && name.front() != u'p') return -1;
  const Variant rest = Variant::Text(name.substr(1));
  if (!IsNumericValue(rest)) return -1;
  const std::int32_t slot = VarToLong(rest);
  // The slot is a zero-based index into the party: with two members, "p1" gives 1 and "P5" gives
  // -1.
  if (player == nullptr || slot < 0 || static_cast<std::size_t>(slot) >= player->party.size()) return -1;
  return slot;
}

}  // namespace

// The checks run in order: empty name when allowed, the frame words, party, the P shortcut, then
// the map search. A character named party is therefore never found by name, and one named P1 is
// found only when the shortcut does not apply.
ScriptValue ScriptResolveActor(std::u16string_view argument, std::int32_t map, bool raiseErrors,
                               bool allowEmpty) {
  ScriptRequireRunningScript();
  const ScriptSearchName name = ScriptPrepareName(argument);
  if (name.text.empty() && allowEmpty) return ScriptNone(kObjectActor);
  const std::u16string& n = name.text;
  if (n == u"main" || n == u"relate" || n == u"this") {
    ScriptValue result;
    const std::int32_t keyword = n == u"main"     ? kKeywordActorMain
                                 : n == u"relate" ? kKeywordActorRelate
                                                  : kKeywordActorThis;
    ScriptResolveFrameKeyword(result, keyword, map, raiseErrors);
    return result;
  }
  if (n == u"party") {
    ScriptValue party = PartyTeam();
    // An empty team means the player has no members in play; the failure keeps the team kind.
    if (party.value.Elements().empty()) {
      return ScriptResolveFailure(kObjectTeam, raiseErrors,
                                  "Actor \"party\" cannot be used as there is no existant party.");
    }
    ScriptReachedMap(party.mapIndex);
    return party;
  }
  const Player* player = nullptr;
  const std::int32_t slot = PartyShortcutSlot(n, player);
  if (slot >= 0) {
    // The shortcut uses the player's map and ignores the map argument.
    return Found(kObjectActor, player->party[static_cast<std::size_t>(slot)].character, player->mapIndex);
  }
  return SearchCharacters(name, u"", kObjectActor, map, raiseErrors, "actor", "Actor ", " is not valid.");
}

namespace {

// A related vehicle or turret with someone inside stands for its driver.
ScriptValue RelatedCharacter(const CallFrame& frame) {
  // The owner map serves both for the lookup and for the result; callers compare the requested map
  // before calling.
  const Actor& related = ScriptMapActor(frame.ownerMap, frame.relateActor);
  return Found(kObjectCharacter, related.driver >= 0 ? related.driver : frame.relateActor, frame.ownerMap);
}

ScriptValue CharacterKeyword(const std::u16string& n, std::int32_t map, bool raise) {
  const CallFrame& frame = TopFrame();
  if (n == u"main") {
    // main stands for the related actor only when it is not forced to the controlled member, the
    // frame relates to an actor in the requested map (or none is required), and some player owns
    // that character. Otherwise it is the controlled party member.
    if (!ScriptMainAlwaysControlled() && frame.relateActor >= 0 && (map == -1 || map == frame.ownerMap) &&
        ScriptCharacterOwnerPlayer(frame.ownerMap, frame.relateActor) >= 0) {
      return RelatedCharacter(frame);
    }
    const PlayerControlState state = ScriptPlayerControl(scriptHooks.CurrentPlayer());
    if (state.controlledMember < 0) {
      return ScriptResolveFailure(
          kObjectCharacter, raise,
          "Character \"main\" cannot be used as there is no controlled party member.");
    }
    if (map != -1 && map != state.currentMap) {
      return ScriptResolveFailure(
          kObjectCharacter, raise,
          u"Character \"main\" cannot be used as the controlled party member is" + DifferentMap(map));
    }
    return Found(kObjectCharacter, state.controlledCharacter, state.currentMap);
  }
  if (n == u"relate") {
    // relateActor -3 marks an item relation: relate yields relateItem with map 0, with no map
    // check and no reached-map report.
    if (frame.relateActor == -3) return ScriptValue{kObjectItem, Variant::Long(frame.relateItem), 0};
    // With no related actor in the frame, the relate context of the map systems is used, and its
    // map is not compared with the requested one.
    if (frame.relateActor < 0) {
      const RelateContext context = CurrentRelateContext();
      if (context.character < 0) {
        return ScriptResolveFailure(kObjectCharacter, raise,
                                    "Character \"relate\" cannot be used as this script does not relate to a "
                                    "character.");
      }
      return Found(kObjectCharacter, context.character, context.map);
    }
    if (map != -1 && map != frame.ownerMap) {
      return ScriptResolveFailure(
          kObjectCharacter, raise,
          u"Character \"relate\" cannot be used as the related character is" + DifferentMap(map));
    }
    return RelatedCharacter(frame);
  }
  if (n == u"this") {
    if (frame.thisActor < 0) {
      return ScriptResolveFailure(kObjectCharacter, raise,
                                  "Character \"this\" cannot be used as this script does not belong to a "
                                  "character.");
    }
    if (map != -1 && map != frame.ownerMap) {
      return ScriptResolveFailure(
          kObjectCharacter, raise,
          u"Character \"this\" cannot be used as this character is" + DifferentMap(map));
    }
    return Found(kObjectCharacter, frame.thisActor, frame.ownerMap);
  }
  // "party": the members in play, possibly none; a failure keeps the character kind.
  const PlayerControlState state = ScriptPlayerControl(scriptHooks.CurrentPlayer());
  if (state.controlledMember < 0) {
    return ScriptResolveFailure(kObjectCharacter, raise,
                                "Character \"party\" cannot be used as there is no existant party.");
  }
  if (map != -1 && map != state.currentMap) {
    return ScriptResolveFailure(kObjectCharacter, raise,
                                u"Character \"party\" cannot be used as the party is" + DifferentMap(map));
  }
  ScriptValue party = PartyTeam();
  ScriptReachedMap(party.mapIndex);
  return party;
}

// main is the vehicle the controlled member rides. relate is the vehicle the related actor rides,
// or that actor itself when it rides none. Any other word is taken as this.
ScriptValue VehicleKeyword(const std::u16string& n, std::int32_t map, bool raise) {
  const CallFrame& frame = TopFrame();
  if (n == u"main") {
    const PlayerControlState state = ScriptPlayerControl(scriptHooks.CurrentPlayer());
    if (state.controlledMember < 0) {
      return ScriptResolveFailure(kObjectVehicle, raise,
                                  "Vehicle \"main\" cannot be used as there is no controlled party member.");
    }
    const std::int32_t vehicle = ScriptMapActor(state.currentMap, state.controlledCharacter).vehicleRidden;
    if (vehicle < 0) {
      return ScriptResolveFailure(
          kObjectVehicle, raise,
          "Vehicle \"main\" cannot be used as the player is not in a vehicle now. Check "
          "if the player is in a vehicle before using this.");
    }
    // The vehicle test comes first, so a player outside any vehicle gets that message even when
    // the map differs too.
    if (map != -1 && map != state.currentMap) {
      return ScriptResolveFailure(
          kObjectVehicle, raise,
          u"Vehicle \"main\" cannot be used as the controlled party member is" + DifferentMap(map));
    }
    return Found(kObjectVehicle, vehicle, state.currentMap);
  }
  if (n == u"relate") {
    if (frame.relateActor < 0) {
      const RelateContext context = CurrentRelateContext();
      if (context.character < 0) {
        return ScriptResolveFailure(kObjectVehicle, raise,
                                    "Vehicle \"relate\" cannot be used as this script does not relate to a "
                                    "vehicle.");
      }
      return Found(kObjectVehicle, context.character, context.map);
    }
    if (map != -1 && map != frame.ownerMap) {
      return ScriptResolveFailure(
          kObjectVehicle, raise,
          u"Vehicle \"relate\" cannot be used as the related vehicle is" + DifferentMap(map));
    }
    const std::int32_t ridden = ScriptMapActor(frame.ownerMap, frame.relateActor).vehicleRidden;
    return Found(kObjectVehicle, ridden >= 0 ? ridden : frame.relateActor, frame.ownerMap);
  }
  // Only this reaches here, since callers pass frame words only.
  if (frame.thisActor < 0) {
    return ScriptResolveFailure(
        kObjectVehicle, raise,
        "Vehicle \"this\" cannot be used as this script does not belong to a vehicle.");
  }
  if (map != -1 && map != frame.ownerMap) {
    return ScriptResolveFailure(kObjectVehicle, raise,
                                u"Vehicle \"this\" cannot be used as this vehicle is" + DifferentMap(map));
  }
  return Found(kObjectVehicle, frame.thisActor, frame.ownerMap);
}

// No turret keyword takes a map: main reports the player's current map, and the others report the
// frame's owner map.
ScriptValue TurretKeyword(const std::u16string& n, bool raise) {
  const CallFrame& frame = TopFrame();
  if (n == u"main") {
    const PlayerControlState state = ScriptPlayerControl(scriptHooks.CurrentPlayer());
    if (state.controlledMember < 0) {
      return ScriptResolveFailure(kObjectTurret, raise,
                                  "Turret \"main\" cannot be used as there is no controlled party member.");
    }
    const std::int32_t turret = ScriptMapActor(state.currentMap, state.controlledCharacter).turretOperated;
    if (turret < 0) {
      return ScriptResolveFailure(
          kObjectTurret, raise,
          "Turret \"main\" cannot be used as the player is not in a turret now. Check if "
          "the player is in a turret before using this.");
    }
    return Found(kObjectTurret, turret, state.currentMap);
  }
  if (n == u"relate") {
    // Turret relate reads only the frame and has no fallback to the relate context.
    if (frame.relateTurret < 0) {
      return ScriptResolveFailure(
          kObjectTurret, raise,
          "Turret/Camera \"relate\" cannot be used as this script does not relate to a "
          "turret/camera.");
    }
    return Found(kObjectTurret, frame.relateTurret, frame.ownerMap);
  }
  if (frame.thisActor < 0) {
    return ScriptResolveFailure(kObjectTurret, raise,
                                "Turret/Camera \"this\" cannot be used as this script does not belong to a "
                                "turret/camera.");
  }
  return Found(kObjectTurret, frame.thisActor, frame.ownerMap);
}

bool IsFrameWord(const std::u16string& n) { return n == u"main" || n == u"relate" || n == u"this"; }

}  // namespace

// Characters have no P shortcut; the search uses the prefix "Character " and fails with "is not
// valid."
ScriptValue ScriptResolveCharacter(std::u16string_view argument, std::int32_t map, bool raiseErrors,
                                   bool allowEmpty) {
  ScriptRequireRunningScript();
  const ScriptSearchName name = ScriptPrepareName(argument);
  if (name.text.empty() && allowEmpty) return ScriptNone(kObjectCharacter);
  if (IsFrameWord(name.text) || name.text == u"party") return CharacterKeyword(name.text, map, raiseErrors);
  return SearchCharacters(name, u"Character ", kObjectCharacter, map, raiseErrors, "character", "Character ",
                          " is not valid.");
}

// Vehicles have no empty or party form, so an empty name goes on to the search.
ScriptValue ScriptResolveVehicle(std::u16string_view argument, std::int32_t map, bool raiseErrors) {
  ScriptRequireRunningScript();
  const ScriptSearchName name = ScriptPrepareName(argument);
  if (IsFrameWord(name.text)) return VehicleKeyword(name.text, map, raiseErrors);
  return SearchCharacters(name, u"Vehicle ", kObjectVehicle, map, raiseErrors, "vehicle", "Vehicle ",
                          " is not loaded.");
}

// The map argument affects only the search, never the keywords.
ScriptValue ScriptResolveTurret(std::u16string_view argument, std::int32_t map, bool raiseErrors) {
  ScriptRequireRunningScript();
  const ScriptSearchName name = ScriptPrepareName(argument);
  if (IsFrameWord(name.text)) return TurretKeyword(name.text, raiseErrors);
  return SearchCharacters(name, u"Turret ", kObjectTurret, map, raiseErrors, "turret", "Turret ",
                          " is not loaded.");
}

}  // namespace kiv
