/*
 * Builds and shows the box for a saved game that failed to load. The UTF-8 path is converted to
 * Windows-1252, then joined with the error number, the cause and an optional last line.
 */
#include "player/load_game_box.h"

#include "core/text_encoding.h"
#include "platform/ui/message_box.h"

namespace kiv {

void ShowLoadGameError(const std::string& path, std::int32_t number, const std::string& cause,
                       const std::string& outcome) {
  std::string text = "Could not load the saved game \"" + Utf8ToAnsi(path) + "\".\nError " + std::to_string(number) +
                     ": " + cause;
  if (!outcome.empty()) text += "\n" + outcome;
  ui::ShowMessageBox("Load Game Error", text, ui::BoxIcon::Error);
}

std::string KeptBackupOutcome(const std::string& slotPath) {
  return "It holds the game as it was before \"" + Utf8ToAnsi(slotPath) + "\" failed to load; the game ends.";
}

}  // namespace kiv
