/*
 * Fills three hook tables: the player's per-map pass runs a full UpdateMapSystems with no relate
 * context, a data reset calls ResetRun, and scripts read mapSystems' relate context.
 */
#include "world/map_systems_setup.h"

#include "data/data_hooks.h"
#include "player/player_hooks.h"
#include "script/script_hooks.h"
#include "world/map_systems.h"

namespace kiv {

void InstallMapSystemsHooks() {
  playerHooks.UpdateMapSystems = [](std::int32_t map) { UpdateMapSystems(map, -1, -1, false); };
  dataHooks.ResetWorldRunState = [] { mapSystems.ResetRun(); };
  scriptHooks.RelateContext = [](std::int32_t& map, std::int32_t& character) {
    map = mapSystems.relateContextMap;
    character = mapSystems.relateContextCharacter;
  };
}

}  // namespace kiv
