#pragma once
// The box that tells the user a saved game could not be loaded: which file,
// and why (the error's number and message).
#include <cstdint>
#include <string>

namespace kiv {

// path is UTF-8; cause and outcome (a last line, may be empty) are Windows-1252.
void ShowLoadGameError(const std::string& path, std::int32_t number, const std::string& cause,
                       const std::string& outcome = std::string());
// The last line of that box when a slot failed and the backup of the running
// game, made before the slot's load, could not be loaded back either.
std::string KeptBackupOutcome(const std::string& slotPath);

}  // namespace kiv
