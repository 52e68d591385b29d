/*
 * Puts the game tables into their empty state and fills the operator rank table that the script
 * evaluator reads. ResetGameData performs these steps in a fixed order.
 */
#include "data/game_data_reset.h"

#include "data/data_hooks.h"
#include "data/fixed_identifiers.h"
#include "data/game_data.h"
#include "data/object_defaults.h"
#include "data/project_state.h"
#include "data/script_record.h"
#include "media/player_input_state.h"

namespace kiv {

ScriptOperatorTables scriptOperatorTables;

namespace {

constexpr std::uint8_t kEmptyOperator = 255;

void InstallOperatorTables() {
  // Every stack slot starts at 255, the code for an empty operator.
  scriptOperatorTables.operatorStack.fill(kEmptyOperator);
  auto& rank = scriptOperatorTables.operatorPrecedence;
  // Writes the rank under the operator's character code; codes that get no rank stay 0.
  auto set = [&rank](char code, std::uint8_t value) { rank[static_cast<unsigned char>(code)] = value; };
  set('^', 1);
  set('n', 2);  // negation
  set('*', 3);
  set('/', 3);
  set('M', 4);  // Mod
  set('+', 5);
  set('-', 5);
  set('&', 6);
  // All six comparison codes share rank 7.
  for (char code : {'=', '<', '>', 'u', 'l', 'g'}) set(code, 7);  // comparisons
  set('L', 8);  // Like
  set('N', 9);  // Not
  set('A', 10);
  set('O', 11);
  set('X', 12);
  set('E', 13);
  set('I', 14);
  set(')', 15);
  // Code 0 gets 16, looser than ')' at 15 and every other operator.
  rank[0] = 16;
}

// The record of the objects that belong to no map.
void ResetOffMapRecord() {
  // Reset leaves only entry -1, which then gets its ambient colour.
  gameData.maps.Reset();
  Map& offMap = gameData.maps[-1];
  offMap.ambientColor = 0xFFFFFFFF;
}

}  // namespace

void ResetGameData() {
  RegisterScriptIdentifiers();
  BuildObjectDefaults();
  InstallOperatorTables();
  dataHooks.ResetShellState();
  dataHooks.ResetGameState();
  dataHooks.ResetScriptRunState();
  dataHooks.ResetWorldRunState();
  scriptTable.Reset();
  projectState.players.clear();
  ResetOffMapRecord();
  // Only player 0's input state is reset here.
  playerInputStates[0] = PlayerInputState();
  projectState.currentPlayerInterface.index = -1;
  gameData.gameSpeed = 1.0f;
}

}  // namespace kiv
