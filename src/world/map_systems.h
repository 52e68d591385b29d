#pragma once
// The per-map systems of the world update that belong to no one character:
// spawns, interface fields bound to value scripts, the navigation cursor and
// the animations shown on interfaces.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "data/lists.h"

namespace kiv {

struct MapSystemsState {
  // The map and character that scripts without a related character of their
  // own relate to while a pass runs for a carried interface; -1 otherwise.
  std::int32_t relateContextMap = -1;
  std::int32_t relateContextCharacter = -1;
  // Raised by the script properties that build a new array; tells the field
  // system that an array value may have changed.
  bool arrayValueBuilt = false;
  // The maps whose pass runs, outermost first: a pass that would start inside
  // a pass over the same map is refused (a script of the pass that shows or
  // reloads its own map would else run it again, and again within that).
  std::vector<std::int32_t> passingMaps;
  // The names of the maps whose refused pass this run of the game has logged.
  // A script that asks for its own map's pass every tick would else fill the
  // log for as long as the game runs.
  std::set<std::u16string> refusalsLogged;

  void Reset() { *this = MapSystemsState{}; }
  // A new run of the game (a start, a restart or a loaded save) logs the
  // refusals afresh. The passes running now stay registered until they end.
  void ResetRun() { refusalsLogged.clear(); }
};
extern MapSystemsState mapSystems;

// One pass over the map: spawns (unless fieldsOnly), then on an interface its
// fields, its cursor and its animations. relateMap and relateCharacter are
// the relate context of the pass (-1 none). Inside a pass over the same map
// the pass is refused, with a line in ERROR.LOG (one per map and run of the
// game); the map's next pass comes with the next tick.
void UpdateMapSystems(std::int32_t map, std::int32_t relateMap, std::int32_t relateCharacter, bool fieldsOnly);

// Runs the pass of the interface a character carries on the character's own
// copies of its fields and spawns, relating to the character.
void UpdateCarriedInterface(std::int32_t map, std::int32_t actor);

// True when one of the triggers 0..lastIndex has the event and code to run.
bool HasTriggerEvent(const std::vector<Trigger>& triggers, std::int32_t lastIndex, std::int32_t eventCode);

}  // namespace kiv
