/*
 * Collects the player shell's section of the dump by wrapping three hooks: the world update, the
 * frame draw and the trigger run. Each wrapper records into the single file-level ShellCapture and
 * then calls the hook it replaced, so InstallShellDump has to run after those hooks are set.
 * Loading ticks record only their loading text. Main ticks count themselves and copy the activity
 * trail. Each non-loading draw overwrites the resource, interface and control snapshots, so the
 * dump keeps those of the last frame drawn. ShellDump only reads the capture.
 */
#include "kivplay_dump_shell.h"

#include <string>
#include <vector>

#include "core/text_encoding.h"
#include "data/game_data.h"
#include "media/controls_table.h"
#include "player/input_system.h"
#include "player/player_hooks.h"
#include "player/shell_state.h"
#include "player/world_update.h"
#include "render/frame_drawing.h"
#include "script/script_hooks.h"

namespace kivplay {

namespace {

using json = nlohmann::json;
using namespace kiv;

struct ShellCapture {
  int mainTicks = 0;  // world updates of the main loop so far
  std::uint32_t loadedResources = 0;
  std::vector<std::string> loadingTexts;  // each text a loading tick ran under, in order
  std::vector<std::string> activityTrail;
  json inputsFired = json::array();
  json interfaces = json::array();
  json controls = json::array();
};
ShellCapture capture;

// Each control's name and, per player, its bindings as [mode, key] pairs.
json ControlBindings() {
  json list = json::array();
  for (const Control& control : controls) {
    json slots = json::array();
    for (const BindingSlot& slot : control.slots) {
      json bindings = json::array();
      for (const InputBinding& binding : slot.bindings) bindings.push_back({binding.mode, binding.key});
      slots.push_back(bindings);
    }
    list.push_back({{"name", Utf16ToUtf8(control.name.str())}, {"bindings", slots}});
  }
  return list;
}

json ShownInterfaces() {
  json list = json::array();
  // The walk starts from -1 and stops when FindNextMapInOrder returns -1, so the list keeps the
  // order in which it yields the maps.
  for (std::int32_t map = FindNextMapInOrder(-1, false); map != -1; map = FindNextMapInOrder(map, false)) {
    const Map& record = gameData.maps[map];
    list.push_back({{"map", map},
                    {"file", Utf16ToUtf8(record.fileName)},
                    {"layer", record.layerNumber},
                    {"order", record.orderNumber}});
  }
  return list;
}

}  // namespace

void InstallShellDump() {
  const auto worldUpdate = playerHooks.WorldUpdate;
  playerHooks.WorldUpdate = [worldUpdate] {
    if (shell.loadingTick) {
      // A text is recorded only when it differs from the last one, so a run of loading ticks under
      // the same text adds a single entry.
      if (capture.loadingTexts.empty() || capture.loadingTexts.back() != shell.loadingText) {
        capture.loadingTexts.push_back(shell.loadingText);
      }
      worldUpdate();
      return;
    }
    ++capture.mainTicks;
    worldUpdate();
    // The trail is copied after the update, so it holds the activities of the latest main tick.
    capture.activityTrail = worldActivityTrail;
  };
  const auto drawFrame = playerHooks.DrawFrame;
  playerHooks.DrawFrame = [drawFrame] {
    // What the frame is about to show, before the harness ends the game after its last one.
    if (!shell.loadingTick) {
      capture.loadedResources = shell.loadedGroups;
      capture.interfaces = ShownInterfaces();
      capture.controls = ControlBindings();
    }
    drawFrame();
  };
  const auto runTrigger = scriptHooks.RunTrigger;
  scriptHooks.RunTrigger = [runTrigger](const TriggerRun& run) {
    if (run.ownerKind == kOwnerKindInput) {
      const std::int32_t set = run.ownerIndex, entry = run.subIndex;
      // mainTicks is incremented before the update runs, so ticks are numbered from zero: a
      // trigger that runs during the first main tick sees mainTicks 1 and is logged as tick 0.
      json fired = {{"tick", capture.mainTicks - 1}, {"set", set}, {"input", entry}, {"player", run.player}};
      // The set name is added only when the owner index lies within the input sets. An
      // out-of-range index leaves just the numbers in the entry.
      if (set >= 0 && static_cast<std::size_t>(set) < gameData.inputSets.size()) {
        fired["setName"] = Utf16ToUtf8(gameData.inputSets[static_cast<std::size_t>(set)].name);
      }
      capture.inputsFired.push_back(fired);
    }
    return runTrigger(run);
  };
}

json ShellDump() {
  return {{"loadedResources", capture.loadedResources},
          {"loadingTexts", capture.loadingTexts},
          {"lastTickActivities", capture.activityTrail},
          {"inputsFired", capture.inputsFired},
          {"interfacesInDrawingOrder", capture.interfaces},
          {"controls", capture.controls}};
}

}  // namespace kivplay
