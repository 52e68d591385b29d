/*
 * Resolves script names to teams, team members, party members and statistics. Teams and statistics
 * are looked up through a name index, with a linear scan supplied for confirmation. Team members
 * come from the highest map downward, and the first map holding any member wins. Party members are
 * searched per player, from the last slot to the first. Each resolver requires a running script;
 * on failure its flag chooses between raising a data error and returning a failure value.
 */
#include "script/script_party_resolvers.h"

#include <string>
#include <vector>

#include "core/error.h"
#include "core/text_encoding.h"
#include "data/game_data.h"
#include "data/project_state.h"
#include "script/call_frame.h"
#include "script/project_options.h"
#include "script/script_object_names.h"
#include "script/script_resolve_support.h"

namespace kiv {

namespace {

// Linear scan that returns the lowest index whose name matches, or -1 when none does.
template <typename Record>
std::int32_t FirstNamed(const std::vector<Record>& table, const ScriptSearchName& name) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (ScriptNameMatches(table[i].name, name.text, name.loose)) return static_cast<std::int32_t>(i);
  }
  return -1;
}

// FirstNamed's answer through the table's name index.
template <typename Record>
std::int32_t FirstIndexed(const std::vector<Record>& table, const NameIndex& index,
                          const ScriptSearchName& name) {
  // The record filter accepts every record, so only the name predicate decides a hit.
  const std::int32_t found = ScriptIndexedFirst(
      table, index, NameIndexKey(name.text),
      [&name](std::u16string_view stored) { return ScriptNameMatches(stored, name.text, name.loose); },
      [](const Record&) { return true; });
  // The linear scan is passed as a lambda, so it runs only if ScriptConfirmIndexed calls it.
  ScriptConfirmIndexed(
      found, [&] { return FirstNamed(table, name); }, "a table");
  return found;
}

// The failure of team members and party members that raises nothing: Empty, map index 0.
ScriptValue EmptyFailure(std::int32_t kind, bool raise, const std::u16string& message) {
  // Unlike ScriptNone (value -1, map -1), this failure carries an Empty value and map 0.
  if (raise) RaiseError(kErrData, message);
  return ScriptValue{kind, Variant(), 0};
}

// Slot k of player 0 is also "p" + k, "P" + k and k.
bool IsShortcutOf(const std::u16string& name, std::size_t slot) {
  // For example, slot 2 matches "2", "p2" and "P2".
  const std::u16string digits = Utf8ToUtf16(std::to_string(slot));
  return name == digits || name == u"p" + digits || name == u"P" + digits;
}

}  // namespace

ScriptValue ScriptResolveTeamMembers(std::u16string_view teamName, bool raiseErrors) {
  ScriptRequireRunningScript();
  const ScriptSearchName name = ScriptPrepareName(teamName);
  const std::int32_t team = FirstIndexed(projectState.teams, projectState.teamNames, name);
  // A team that does not exist has no members; searching for team -1 would
  // collect every character of no team.
  if (team < 0)
    return EmptyFailure(kObjectTeam, raiseErrors, u"Team " + ScriptQuoted(name.text) + u" does not exist.");
  // Maps are scanned from the last down to -1. A team with members on several maps yields only the
  // highest such map.
  for (std::int32_t map = gameData.maps.LastIndex(); map >= -1; --map) {
    const std::vector<Actor>& actors = gameData.maps[map].actors;
    std::vector<Variant> members;
    // Scanning backwards stores the actor indexes in descending order.
    for (std::size_t i = actors.size(); i-- > 0;) {
      if (actors[i].team == team) members.push_back(Variant::Long(static_cast<std::int32_t>(i)));
    }
    if (members.empty()) continue;
    // The map's data is generated before its members are returned.
    ScriptReachedMap(map);
    return ScriptValue{kObjectTeam, Variant::Array(kVarLong, std::move(members)), map};
  }
  // This failure means the team exists but no map holds any of its characters.
  return EmptyFailure(kObjectTeam, raiseErrors,
                      u"There are no characters in the " + ScriptQuoted(name.text) + u" team.");
}

ScriptValue ScriptResolvePartyMember(std::u16string_view argument, std::int32_t player, bool raiseErrors) {
  ScriptRequireRunningScript();
  const ScriptSearchName name = ScriptPrepareName(argument);
  const bool shortcuts = ScriptPartyShortcutNames();
  const auto playerCount = static_cast<std::int32_t>(projectState.players.size());
  // Player -1 searches every player from 0 up; any other value searches that player alone.
  const std::int32_t firstPlayer = player == -1 ? 0 : player;
  const std::int32_t lastPlayer = player == -1 ? playerCount - 1 : player;
  for (std::int32_t p = firstPlayer; p <= lastPlayer; ++p) {
    // A player index outside the table is skipped, so it ends in the not-loaded failure.
    if (p < 0 || p >= playerCount) continue;
    const Player& record = projectState.players[static_cast<std::size_t>(p)];
    // Last slot first, so a name matching several slots resolves to the highest slot.
    for (std::size_t k = record.party.size(); k-- > 0;) {
      const Actor& character = ScriptMapActor(record.mapIndex, record.party[k].character);
      if (ScriptNameMatches(character.name, name.text, name.loose) ||
          (p == 0 && shortcuts && IsShortcutOf(name.text, k))) {
        // The value is the slot, and the map index field carries the player.
        return ScriptValue{kObjectPartyMember, Variant::Long(static_cast<std::int32_t>(k)), p};
      }
    }
  }
  return EmptyFailure(kObjectPartyMember, raiseErrors,
                      u"Party member " + ScriptQuoted(name.text) + u" is not loaded.");
}

std::int32_t ScriptResolveTeam(std::u16string_view teamName, bool raiseErrors, bool allowEmpty) {
  ScriptRequireRunningScript();
  const ScriptSearchName name = ScriptPrepareName(teamName);
  // An empty name returns -1 without a search or an error when allowEmpty is set.
  if (name.text.empty() && allowEmpty) return -1;
  const std::int32_t team = FirstIndexed(projectState.teams, projectState.teamNames, name);
  // Without raiseErrors, a missing team simply returns -1.
  if (team < 0 && raiseErrors) RaiseError(kErrData, u"Team " + ScriptQuoted(name.text) + u" does not exist.");
  return team;
}

ScriptValue ScriptResolveStatistic(std::u16string_view statisticName, bool raiseErrors) {
  ScriptRequireRunningScript();
  const ScriptSearchName name = ScriptPrepareName(statisticName);
  const std::int32_t statistic = FirstIndexed(gameData.statistics, gameData.names.statistics, name);
  if (statistic < 0 && raiseErrors) {
    RaiseError(kErrData, u"Statistic " + ScriptQuoted(name.text) + u" does not exist.");
  }
  // A missing statistic, when not raised, is returned as value -1.
  return ScriptValue{kObjectStatistic, Variant::Long(statistic), -1};
}

}  // namespace kiv
