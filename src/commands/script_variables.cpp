/*
 * RunScriptVariable looks up a symbol in a fixed order. It checks the top frame's locals, statics
 * and parameters first, then the global variables, switches, collections and tables. The first
 * match decides whether the call reads or assigns that storage. It returns false when no place
 * holds the symbol.
 */
#include "commands/script_variables.h"

#include <vector>

#include "core/error.h"
#include "core/symbol_table.h"
#include "core/text_encoding.h"
#include "script/call_frame.h"
#include "script/script_convert.h"
#include "script/script_globals.h"

namespace kiv {

namespace {

// Linear search that returns the first match, or nullptr.
ScriptVariable* FindIn(std::vector<ScriptVariable>& list, std::int32_t symbol) {
  for (ScriptVariable& variable : list) {
    if (variable.symbol == symbol) return &variable;
  }
  return nullptr;
}

ScriptVariable* FrameVariable(std::int32_t symbol) {
  // With no call frame, only globals can match.
  if (scriptEngine.callTop < 0) return nullptr;
  CallFrame& frame = TopFrame();
  // Locals are searched before statics and parameters, so a local hides a static or parameter of
  // the same symbol.
  for (std::vector<ScriptVariable>* list : {&frame.locals, &frame.statics, &frame.parameters}) {
    if (ScriptVariable* found = FindIn(*list, symbol)) return found;
  }
  return nullptr;
}

template <typename Record>
std::int32_t IndexOf(const std::vector<Record>& list, std::int32_t symbol) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].symbol == symbol) return static_cast<std::int32_t>(i);
  }
  return -1;
}

}  // namespace

bool RunScriptVariable(InternalCall& call) {
  const std::int32_t symbol = call.code;
  if (ScriptVariable* variable = FrameVariable(symbol)) {
    if (call.Assigning()) {
      variable->value = call.value;
    } else {
      // The pending-duration check applies only to frame variables. Global reads below skip it.
      if (scriptEngine.pendingDuration != 0) {
        RaiseError(kErrData, "Duration option cannot be used with local variables or parameters.");
      }
      call.result.value = variable->value;
    }
    return true;
  }
  if (ScriptVariable* global = FindIn(scriptGlobals.variables, symbol)) {
    if (call.Assigning()) {
      global->value = call.value;
    } else {
      call.result.value = global->value;
    }
    return true;
  }
  if (const std::int32_t index = IndexOf(scriptGlobals.switches, symbol); index >= 0) {
    GlobalSwitch& globalSwitch = scriptGlobals.switches[static_cast<std::size_t>(index)];
    if (call.Assigning()) {
      // A switch is stored as -1 or 0 but reads back as 1 or 0.
      globalSwitch.state = ScriptConvertBoolean(call.value, true) != 0 ? -1 : 0;
    } else {
      call.result.value = Variant::Long(globalSwitch.state != 0 ? 1 : 0);
    }
    return true;
  }
  if (const std::int32_t index = IndexOf(scriptGlobals.collections, symbol); index >= 0) {
    if (call.Assigning()) {
      if (!call.value.IsArray()) {
        RaiseError(kErrData, "Cannot set a collection to something that is not a collection.");
      }
      // The collection's elements are replaced as a whole by the array's elements.
      scriptGlobals.collections[static_cast<std::size_t>(index)].elements = call.value.Elements();
    } else {
      // A read gives a collection reference holding the collection's index, not a copy of its
      // elements.
      call.SetResult(kValueCollection, Variant::Long(index));
    }
    return true;
  }
  if (const std::int32_t index = IndexOf(scriptGlobals.tables, symbol); index >= 0) {
    if (call.Assigning()) {
      // A whole table cannot be assigned; its cells change through the Table commands.
      RaiseError(kErrData, u"Table \"" + SymbolName(symbol) +
                               u"\" cannot be assigned a value; use the Table commands to change its cells.");
    }
    // Reached only on a read, because the assignment branch always raises.
    call.SetResult(kValueTable, Variant::Long(index));
    return true;
  }
  // False lets the caller try other lookups for the symbol.
  return false;
}

}  // namespace kiv
