#pragma once
// The single door from the interpreter and the timed-change system into the
// script vocabulary: hands a command, property or function to the executor of
// its object's kind, after the timed-change check of an assignment.
#include <cstdint>

#include "core/variant.h"
#include "script/call_frame.h"
#include "script/script_value.h"

namespace kiv {

inline constexpr std::int16_t kModeRead = 0;
inline constexpr std::int16_t kModeAssign = -1;

// Returns True when a timed change took the assignment over (no executor ran).
// Mode 0 clears the result first; mode -1 leaves it as it is.
bool ScriptCallCommand(std::int32_t code, ScriptValue& object, std::int32_t argumentUpper,
                       ScriptValue& result, std::int16_t mode, const Variant& value, bool lastToken);

// Each call of ScriptCallCommand takes the next number. An executor whose
// command only read or assigned a script variable, and ran nothing else,
// notes it: such a command takes no longer than a statement, and the caller
// may spare the read of the clock it owes any other command.
inline std::uint64_t ScriptNextDispatch() { return scriptEngine.commandDispatches + 1; }
inline void ScriptNoteVariableDispatch() { scriptEngine.variableDispatch = scriptEngine.commandDispatches; }
// True when the dispatch of that number was the last one made and it noted a
// variable: a command that dispatched others inside it (a nested script, a
// call by name, the read that starts a timed change) never counts as one.
inline bool ScriptOnlyVariableDispatched(std::uint64_t dispatch) {
  return scriptEngine.commandDispatches == dispatch && scriptEngine.variableDispatch == dispatch;
}

}  // namespace kiv
