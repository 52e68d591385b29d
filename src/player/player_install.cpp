/*
 * Installs the player's own functions into the hook tables that data, state, script, graphics and
 * dialog code call. The lambdas capture nothing. Each call therefore reads the current values of
 * shell, projectState and storedProjectSettings, not the values at install time. The data and
 * state tables get matching tick-restart functions and trigger runs, and both run through
 * RestartTickBase and ScriptRunTrigger.
 */
#include "player/player_install.h"

#include "core/hooks.h"
#include "data/data_hooks.h"
#include "data/project_state.h"
#include "dialogs/dialog_hooks.h"
#include "media/graphics.h"
#include "platform/os/clock.h"
#include "platform/ui/form.h"
#include "player/main_loop.h"
#include "player/message_boxes.h"
#include "player/notices.h"
#include "player/shell_state.h"
#include "player/start_window.h"
#include "script/call_frame.h"
#include "script/script_hooks.h"
#include "script/trigger_dispatch.h"
#include "state/project_settings_block.h"
#include "state/state_hooks.h"

namespace kiv {

namespace {

// The system trigger index that RunLoadEvent passes as the owner index.
constexpr std::int32_t kLoadEventSlot = 9;

// Returns the current player's map, or -1 when shell.currentPlayer is outside the players list.
// For example, player 3 with two players gives -1.
std::int32_t ActivePlayerMap() {
  const std::int32_t player = shell.currentPlayer;
  if (player < 0 || player >= static_cast<std::int32_t>(projectState.players.size())) return -1;
  return projectState.players[static_cast<std::size_t>(player)].mapIndex;
}

// Later ticks measure their elapsed time from this moment, so time spent before the restart is not
// counted into the next tick.
void RestartTickBase() { shell.tickBase = os::GetTickCount(); }

}  // namespace

void InstallPlayerHooks() {
  dataHooks.YieldToWindowSystem = [] { loopPlatform.DoEvents(); };
  dataHooks.QuitRequested = [] { return shell.quitRequest; };
  dataHooks.RestartTickBase = [] { RestartTickBase(); };
  dataHooks.ActivePlayerMap = [] { return ActivePlayerMap(); };
  // A start interface shown as an overlay runs its map's trigger.
  dataHooks.RunOverlayTrigger = [](std::int32_t map) {
    // The trigger is owned by a map with owner index 0, and the map given by the caller selects
    // which one runs.
    TriggerRun run;
    run.ownerKind = kOwnerMap;
    run.ownerIndex = 0;
    run.map = map;
    ScriptRunTrigger(run);
  };
  // Restarts the tick base, drops any pending save-slot load (-1 is none), closes the system menu
  // by setting its state to 0, and clears the notices.
  dataHooks.ResetShellState = [] {
    RestartTickBase();
    shell.pendingSlotLoad = -1;
    messageBoxState = 0;
    notices.clear();
  };

  stateHooks.ResetTickBase = [] { RestartTickBase(); };
  // The map comes from ActivePlayerMap, so it is -1 when the current player is out of range.
  stateHooks.RunLoadEvent = [] {
    TriggerRun run;
    run.ownerKind = kOwnerSystem;
    run.ownerIndex = kLoadEventSlot;
    run.map = ActivePlayerMap();
    ScriptRunTrigger(run);
  };

  scriptHooks.CurrentPlayer = [] { return shell.currentPlayer; };
  scriptHooks.TickCount = [] { return os::GetTickCount(); };

  // The project's pointer flag makes the pointer pick by colour.
  graphicsHooks.pickByColor = [] { return storedProjectSettings.inputPointerFlag != 0; };
  graphicsHooks.captureMouseInWindow = [] { return storedProjectSettings.captureMouse != 0; };
  graphicsHooks.quitRequest = [] { return shell.quitRequest; };
  // The graphics hook passes the text first and the title second, while ui::ShowMessageBox takes
  // the title first. Every icon other than information is shown as an error.
  graphicsHooks.messageBox = [](const std::string& text, const std::string& title, BoxIcon icon) {
    ui::ShowMessageBox(title, text,
                       icon == BoxIcon::kInformation ? ui::BoxIcon::Information : ui::BoxIcon::Error);
  };
  // Each option dialog shows the start window again when it unloads.
  dialogHooks.ShowStartWindow = [] { frmStart.Show(); };
  // Boxes raised through this hook always carry the error icon, whatever their text.
  SetMessageBoxHook([](const std::string& caption, const std::string& text) {
    ui::ShowMessageBox(caption, text, ui::BoxIcon::Error);
  });
}

}  // namespace kiv
