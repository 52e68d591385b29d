#include "player/user_controls.h"

#include <exception>
#include <string>

#include "core/log.h"
#include "dialogs/controls_file.h"
#include "player/shell_state.h"

namespace kiv {

// Once: every later new game meets the same damaged file again.
void LoadUserControls() {
  try {
    LoadControlsFile();
  } catch (const std::exception& error) {
    if (!shell.controlsFileErrorLogged)
      ErrorLogAppend(std::string("Could not read ") + kControlsFileName + ": " + error.what());
    shell.controlsFileErrorLogged = true;
  }
}

}  // namespace kiv
