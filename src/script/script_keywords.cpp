/*
 * Resolves the actor keywords "main", "this" and "relate" and the field keywords "this" and
 * "relate" against the running script's top call frame. Each answer is a ScriptValue of object
 * kind, index and map. Resolve picks the case for each keyword and hands actor "relate" to
 * ResolveRelate. Every soft failure goes through Fail, which writes a "none" value of the right
 * kind and raises only when asked. ScriptResolveFrameKeyword, the public entry, generates the data
 * of the answer's map through the data hooks, and does so only when resolving succeeded, so a
 * failed look-up never touches map data.
 */
#include "script/script_keywords.h"

#include <string>
#include <vector>

#include "core/error.h"
#include "data/data_hooks.h"
#include "data/game_data.h"
#include "script/call_frame.h"
#include "script/player_control.h"
#include "script/project_options.h"
#include "script/script_hooks.h"
#include "script/script_resolve_support.h"

namespace kiv {

namespace {

// Sets "none" of the kind; raises the message when asked to. False always.
template <typename Message>
bool Fail(ScriptValue& result, std::int32_t kind, bool raiseErrors, const Message& message) {
  // Index -1 marks no object and map -1 marks no map. The kind is kept so the caller can still
  // tell which kind of object failed.
  result = ScriptValue{kind, Variant::Long(-1), -1};
  if (raiseErrors) RaiseError(kErrData, message);
  return false;
}

// The field that the field of the map belongs to, -1 none; 9 for a field that does not exist.
std::int32_t ParentField(std::int32_t map, std::int32_t field) {
  const std::vector<Field>& fields = gameData.maps[map].fields;
  if (field < 0 || static_cast<std::size_t>(field) >= fields.size()) {
    // This error is raised whatever the caller's raiseErrors says. For example, field 5 of a map
    // with 5 fields fails here, since its valid indices run from 0 to 4.
    RaiseError(kErrIndex, "Subscript out of range: field " + std::to_string(field) + ".");
  }
  return fields[static_cast<std::size_t>(field)].parent;
}

// When the frame has no relate actor, the script hooks supply a context character and map instead,
// and the map argument is not checked against that context. When the frame has one, any map other
// than -1 must equal the frame's owner map.
bool ResolveRelate(ScriptValue& result, const CallFrame& frame, std::int32_t map, bool raiseErrors) {
  if (frame.relateActor < 0) {
    std::int32_t contextMap = -1;
    std::int32_t contextCharacter = -1;
    // Both outputs start at -1, so if the hook leaves them unset the no-character failure follows.
    scriptHooks.RelateContext(contextMap, contextCharacter);
    if (contextCharacter < 0) {
      return Fail(result, kObjectActor, raiseErrors,
                  "Actor \"relate\" cannot be used as this script does not relate to an actor.");
    }
    result = ScriptValue{kObjectActor, Variant::Long(contextCharacter), contextMap};
    return true;
  }
  // A map of -1 accepts the actor in whatever map it is.
  if (map != -1 && frame.ownerMap != map) {
    return Fail(result, kObjectActor, raiseErrors,
                u"Actor \"relate\" cannot be used as the related actor is in a different map from \"" +
                    ScriptMapFileName(map) + u"\".");
  }
  result = ScriptValue{kObjectActor, Variant::Long(frame.relateActor), frame.ownerMap};
  return true;
}

// True only when result holds a real object. Every false return has gone through Fail.
bool Resolve(ScriptValue& result, std::int32_t keyword, std::int32_t map, bool raiseErrors) {
  const CallFrame& frame = TopFrame();
  switch (keyword) {
    case kKeywordActorMain: {
      // "main" stands for the relate actor only when ScriptMainAlwaysControlled is off and the
      // relate actor has an owning player, that is an owner index of 0 or more. Otherwise it falls
      // to the current player's controlled party member.
      if (!ScriptMainAlwaysControlled() && frame.relateActor >= 0 &&
          ScriptCharacterOwnerPlayer(frame.ownerMap, frame.relateActor) >= 0) {
        return ResolveRelate(result, frame, map, raiseErrors);
      }
      const PlayerControlState state = ScriptPlayerControl(scriptHooks.CurrentPlayer());
      // The check is on controlledMember, but the value returned is controlledCharacter, together
      // with the map the player state reports.
      if (state.controlledMember < 0) {
        return Fail(result, kObjectActor, raiseErrors,
                    "Actor \"main\" cannot be used as there is no controlled party member.");
      }
      if (map != -1 && map != state.currentMap) {
        return Fail(
            result, kObjectActor, raiseErrors,
            u"Actor \"main\" cannot be used as the controlled party member is in a different map from \"" +
                ScriptMapFileName(map) + u"\".");
      }
      result = ScriptValue{kObjectActor, Variant::Long(state.controlledCharacter), state.currentMap};
      return true;
    }
    case kKeywordActorRelate:
      return ResolveRelate(result, frame, map, raiseErrors);
    case kKeywordActorThis:
      if (frame.thisActor < 0) {
        return Fail(result, kObjectActor, raiseErrors,
                    "Actor \"this\" cannot be used as this script does not belong to an actor.");
      }
      if (map != -1 && frame.ownerMap != map) {
        return Fail(result, kObjectActor, raiseErrors,
                    u"Actor \"this\" cannot be used as this actor is in a different map from \"" +
                        ScriptMapFileName(map) + u"\".");
      }
      result = ScriptValue{kObjectActor, Variant::Long(frame.thisActor), frame.ownerMap};
      return true;
    case kKeywordFieldRelate: {
      if (frame.thisField < 0) {
        // No field to look the parent up in: the subscript error, whatever raiseErrors says.
        RaiseError(kErrIndex, "Field \"relate\" cannot be used as this script does not belong to a field.");
      }
      // The parent is looked up in the field list of the frame's owner map.
      const std::int32_t parent = ParentField(frame.ownerMap, frame.thisField);
      // A parent of -1 means the field is associated with no other field.
      if (parent < 0) {
        return Fail(result, kObjectField, raiseErrors,
                    "Field \"relate\" cannot be used as this field is not associated with any other field.");
      }
      result = ScriptValue{kObjectField, Variant::Long(parent), frame.ownerMap};
      return true;
    }
    case kKeywordFieldThis:
      if (frame.thisField < 0) {
        return Fail(result, kObjectField, raiseErrors,
                    "Field \"this\" cannot be used as this script does not belong to a field.");
      }
      result = ScriptValue{kObjectField, Variant::Long(frame.thisField), frame.ownerMap};
      return true;
    default:
      // An unknown keyword raises whatever raiseErrors says.
      RaiseError(kErrData, "Invalid keyword " + std::to_string(keyword) + ".");
  }
}

}  // namespace

void ScriptResolveFrameKeyword(ScriptValue& result, std::int32_t keyword, std::int32_t map,
                               bool raiseErrors) {
  // The map data is generated for the map carried in the result, which may differ from the map
  // argument when that was -1.
  if (Resolve(result, keyword, map, raiseErrors)) dataHooks.GenerateMapData(result.mapIndex, true);
}

}  // namespace kiv
