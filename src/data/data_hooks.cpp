/*
 * Defines the global hook table and its fallbacks. Reset puts a no-op or neutral answer in every
 * slot, and the constructor calls it, so a data reader can call any hook before the owner installs
 * the real one. Calling Reset again restores these defaults.
 */
#include "data/data_hooks.h"

#include "core/log.h"
#include "data/game_data.h"

namespace kiv {

DataHooks dataHooks;

void DataHooks::Reset() {
  CompileScript = [](Script&) {};
  BuildTriggerConditions = [](Trigger&) {};
  FindGlobalName = [](std::int32_t, std::uint8_t&, std::int32_t&) { return false; };
  GlobalNameSymbol = [](std::uint8_t, std::int32_t) { return -1; };
  LooseNameMatching = [] { return false; };
  ScriptRaiseObjectEvent = [](std::int32_t, std::int32_t, std::int32_t, std::int32_t) {};
  GenerateMapData = [](std::int32_t, bool) {};
  ActivePlayerMap = [] { return -1; };
  RefreshViewedMaps = [](std::int32_t) {};
  RestartTickBase = [] {};
  YieldToWindowSystem = [] {};
  QuitRequested = [] { return false; };

  ItemAmmunitionCapacity = [](std::int32_t) { return 0; };
  BuildDoorCollisionShape = [](std::int32_t, std::int32_t, float, CollisionShape&) {};
  FieldDrawnWidth = [](std::int32_t, std::int32_t, std::int32_t, std::int32_t) { return -1; };
  WrapText = [](std::int32_t, const std::u16string&, std::int32_t, std::int32_t&, float) {
    // A single 0 entry, as with no font set loaded; lineCount is left as the caller passed it.
    return std::vector<std::int16_t>{0};
  };

  InitMapWeather = [](std::int32_t) {};
  RebuildSpriteLayers = [](Actor&) {};
  UpdateCharacterFloorHeight = [](std::int32_t, std::int32_t) {};
  SetMapActive = [](std::int32_t, bool) {};
  RunOverlayTrigger = [](std::int32_t) {};
  // The only default that changes game data. A player or set index out of range is ignored;
  // otherwise the flag is stored as 1 or 0 in the set's per-player array.
  SetInputSetEnabled = [](std::int32_t player, std::int32_t set, bool enabled) {
    if (player < 0 || player >= kInputPlayerCount) return;
    if (set < 0 || set >= static_cast<std::int32_t>(gameData.inputSets.size())) return;
    gameData.inputSets[static_cast<std::size_t>(set)].enabled[static_cast<std::size_t>(player)] = enabled ? 1 : 0;
  };
  // The step is dropped and only the text is logged.
  ShowLoadingProgress = [](const std::string& text, double) { LogWriteLine(text); };
  ResetScriptRunState = [] {};
  ResetShellState = [] {};
  ResetGameState = [] {};
  ResetWorldRunState = [] {};
}

}  // namespace kiv
