/*
 * Runs one world step. It adds the frame time to play time and runs input, the message boxes and
 * the main character's action rectangles. It stops there while a message box is up. Otherwise it
 * runs the timed systems, rebuilds each map's list of views and runs the systems of each active
 * map. Before each system it records the system's name in gameData.currentActivity and in
 * worldActivityTrail. During a loading tick, only the loading interface map runs, and no views or
 * removals happen. RebuildViewLists must come before RunMapPass, because a non-interface map is
 * active only while some view shows it.
 */
#include "player/world_update.h"

#include "core/math_util.h"
#include "data/game_data.h"
#include "data/project_state.h"
#include "platform/os/clock.h"
#include "player/input_system.h"
#include "player/message_boxes.h"
#include "player/player_hooks.h"
#include "player/shell_state.h"
#include "script/call_frame.h"
#include "script/world_systems.h"
#include "state/game_state.h"
#include "state/project_settings_block.h"

namespace kiv {

// Cleared at the start of each WorldUpdate. It lists, in order, every system reached in the
// current step, whereas currentActivity keeps only the last one.
std::vector<std::string> worldActivityTrail;

namespace {

constexpr std::uint8_t kFieldKindView = 6;

void Activity(const char* name) {
  gameData.currentActivity = name;
  worldActivityTrail.emplace_back(name);
}

// Systems of an active map, in their order.
void RunMapSystems(std::int32_t index) {
  Activity("Cloud System");
  playerHooks.CloudSystem(index);
  Activity("Rain System");
  playerHooks.RainSystem(index);
  playerHooks.UpdateMapSystems(index);
  Activity("Light System");
  playerHooks.LightSystem(index);
  Activity("Speaker System");
  playerHooks.SpeakerSystem(index);
  Activity("Door System");
  playerHooks.DoorSystem(index);
  Activity("Bullet System");
  playerHooks.BulletSystem(index);
  Activity("Pick-Up System");
  playerHooks.PickUpSystem(index);
  Activity("Character System");
  playerHooks.CharacterSystem(index);
}

}  // namespace

// The loading interface is the first entry of the project's further interfaces.
std::int32_t LoadingInterface() { return projectState.settings.furtherInterfaces[0].index; }

void WorldUpdate() {
  worldActivityTrail.clear();
  scriptEngine.tickStamp = os::GetTickCount();
  gameState.playTime = SaturatingAdd(gameState.playTime, shell.frameElapsed);
  shell.worldStepTime = shell.frameElapsed;

  if (!shell.loadingTick) {
    Activity("Input System");
    RunInputSystem();
    Activity("Message Box System");
    playerHooks.MessageBoxSystem();
    Activity("Main Character's ActionRects");
    playerHooks.ActionRects();
  }
  // Input and the message box system have already run, so a box can still be closed. Everything
  // after this line waits while it is up.
  if (messageBoxState != 0) return;

  playerHooks.ClearCharacterTickFlags();
  if (!shell.loadingTick) {
    if (gameState.paused == 0) {
      Activity("HI System");
      playerHooks.HISystem();
    }
    Activity("Call Back System");
    RunCallBackSystem(shell.frameElapsed, shell.frameElapsed);
    Activity("Lerp System");
    RunLerpSystem(shell.frameElapsed);
    Activity("Message System");
    playerHooks.MessageSystem();
  }
  // The map pass decides which maps are active from these lists, so they are rebuilt first.
  RebuildViewLists();
  RunMapPass();
}

void RebuildViewLists() {
  const std::int32_t last = gameData.maps.LastIndex();
  // Every list is emptied, even on a loading tick, so no map keeps views from an earlier step.
  for (std::int32_t m = 0; m <= last; ++m) gameData.maps[m].viewList.clear();
  if (shell.loadingTick) return;
  for (std::int32_t m = 0; m <= last; ++m) {
    const Map& holder = gameData.maps[m];
    // Only interface maps whose overlay value is exactly 1 add views here. RunMapPass, by
    // contrast, treats any nonzero value as active.
    if (!holder.isInterface || holder.overlayActive != 1) continue;
    for (std::size_t f = 0; f < gameData.maps[m].fields.size(); ++f) {
      if (gameData.maps[m].fields[f].Kind() != kFieldKindView) continue;
      const auto field = static_cast<std::int32_t>(f);
      const std::int32_t shown = playerHooks.FieldViewMap(m, field);
      // A view that shows no map, or an index past the last map, adds nothing.
      if (shown < 0 || shown > last) continue;
      MapViewEntry entry;
      playerHooks.FieldViewFocus(m, field, entry.x, entry.y, entry.z);
      entry.interfaceMap = m;
      entry.field = field;
      // The entry goes onto the list of the map being shown. A map shown by two views therefore
      // holds two entries, one per focus.
      gameData.maps[shown].viewList.push_back(entry);
    }
  }
}

void RunMapPass() {
  const std::int32_t loading = LoadingInterface();
  // Systems may add maps: the last index is read again each turn.
  for (std::int32_t m = 0; m <= gameData.maps.LastIndex(); ++m) {
    Map& map = gameData.maps[m];
    // Outside loading, an interface map runs while its overlay is on. Any other map runs while at
    // least one view shows it.
    const bool active = shell.loadingTick ? m == loading
                                          : (map.isInterface && map.overlayActive != 0) || !map.viewList.empty();
    // A pause stops only non-interface maps, so menus and other interfaces keep running.
    const bool skipped = !active || (gameState.paused != 0 && !map.isInterface);
    if (!skipped) {
      map.runningTime = SaturatingAdd(map.runningTime, shell.frameElapsed);
      if (map.isInterface) {
        // An interface map runs only the shared map systems. Other maps run the full list, in
        // which the shared systems come between rain and light.
        playerHooks.UpdateMapSystems(m);
      } else {
        RunMapSystems(m);
      }
    }
    // The closing step runs for every map, skipped or not: marked characters
    // and fields leave, a requested reload happens. A loading tick removes nothing.
    if (!shell.loadingTick) playerHooks.RemoveMarkedObjects(m);
  }
  // The off-map list keeps the emptied slots of characters that came back
  // onto a map (a reload parks the party there): it is compacted too.
  if (!shell.loadingTick) playerHooks.RemoveMarkedObjects(-1);
}

// Tests in the x-y plane only: z is ignored. A range of 0 makes every point near. Otherwise the
// test passes within range plus radius of any focus. Example: range 100, radius 20, focus (0, 0),
// point (100, 50): 12500 ≤ 14400, so near. A map with no views is never near.
bool IsNearViewFocus(std::int32_t map, float x, float y, float z, float radius) {
  (void)z;
  const float range = storedProjectSettings.activityRange;
  if (range == 0.0f) return true;
  const float limit = (range + radius) * (range + radius);
  for (const MapViewEntry& entry : gameData.maps[map].viewList) {
    const float dx = x - entry.x;
    const float dy = y - entry.y;
    const float squared = dx * dx + dy * dy;
    if (squared <= limit) return true;
  }
  return false;
}

}  // namespace kiv
