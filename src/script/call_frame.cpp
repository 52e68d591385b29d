/*
 * Holds the one script engine state and runs its fixed-size call stack. PushCallFrame fills the
 * next slot from a given frame and a script's variable template. TopFrame returns the slot at
 * callTop. PopCallFrame steps back down and clears the abort flag once no frame remains. Reset
 * returns every field to its idle value.
 */
#include "script/call_frame.h"

#include <string>
#include <utility>

#include "core/error.h"
#include "state/game_state.h"

namespace kiv {

ScriptEngineState scriptEngine;

void ScriptEngineState::Reset() {
  for (CallFrame& frame : callStack) frame = CallFrame();
  callTop = -1;
  pendingDuration = 0;
  scriptAbort = false;
  applyingTimedChange = false;
  resumeFrames.clear();
  resumeTop = -1;
  tickStamp = 0;
  clockBudget = 0;
  clockInterval = 1;
  clockMeasured = 0;
  clockAfterCommands = true;
  commandDispatches = 0;
  variableDispatch = 0;
  gameState.paused = 0;
}

CallFrame& TopFrame() {
  if (scriptEngine.callTop < 0 || scriptEngine.callTop >= kCallStackSize) {
    RaiseError(kErrIndex, "No script is running.");
  }
  return scriptEngine.callStack[static_cast<std::size_t>(scriptEngine.callTop)];
}

CallFrame& PushCallFrame(const CallFrame& frame, const Script& script) {
  if (scriptEngine.callTop + 1 >= kCallStackSize) RaiseError(kErrIndex, "Subscript out of range");
  CallFrame& target = scriptEngine.callStack[static_cast<std::size_t>(++scriptEngine.callTop)];
  // The value stack keeps its storage from earlier runs at this depth.
  std::vector<ScriptValue> stack = std::move(target.valueStack);
  // This assignment copies frame's valueStack too, so the saved vector is put back afterwards and
  // its capacity is reused.
  target = frame;
  target.valueStack = std::move(stack);
  target.statics = script.frameTemplate.statics;
  target.locals = script.frameTemplate.locals;
  target.parameters = script.frameTemplate.parameters;
  target.idList = script.frameTemplate.idList;
  // Whatever frame held, the run starts before its first statement with an empty value stack.
  target.scriptIndex = -1;
  target.statementIndex = -1;
  target.tokenPosition = 0;
  target.assignment = 0;
  target.valueStackTop = -1;
  target.stackBase = 0;
  return target;
}

void PopCallFrame() {
  // Popping an empty stack does nothing.
  if (scriptEngine.callTop < 0) return;
  --scriptEngine.callTop;
  if (scriptEngine.callTop < 0) scriptEngine.scriptAbort = false;
}

void RaiseNoScript(std::int32_t index) {
  RaiseError(kErrIndex, "Script " + std::to_string(index) + " does not exist.");
}

}  // namespace kiv
