/*
 * Points the player's hook tables at the message-box set-up, the per-tick box and notice systems
 * and the start window's load dialog.
 */
#include "player/boxes_install.h"

#include "core/hooks.h"
#include "player/builtin_message_boxes.h"
#include "player/load_dialog.h"
#include "player/notices.h"
#include "player/player_hooks.h"
#include "player/shell_state.h"
#include "player/slot_menu.h"
#include "player/start_window.h"

namespace kiv {

void InstallBoxesAndNotices() {
  playerHooks.InitMessageBoxes = [](bool firstTime) { InitMessageBoxes(firstTime); };
  playerHooks.MessageBoxSystem = [] { RunSystemMessageBoxes(); };
  playerHooks.MessageSystem = [] { AgeNotices(shell.frameElapsed); };
  startWindowHooks.ShowLoadDialog = [] { frmStartLoad.Show(); };
  // Notices raised while no game is running are dropped rather than posted.
  SetNoticeHook([](const std::u16string& text, bool merge) {
    if (GameRunning()) PostNotice(text, merge);
  });
}

}  // namespace kiv
