/*
 * Gives script commands access to the arguments on the running frame's value stack, and to the
 * collections, tables, tiles and controls those arguments name. EntryAt turns an argument offset
 * into a stack entry. ScriptEntryValue reads the value an entry holds, following a variable entry
 * through the current statement's token to a local, static, parameter or global. The collection
 * helpers accept either a collection entry or an array value. The remaining functions check table
 * and tile bounds, keep proximity id lists current, locate the action control and report the
 * current player.
 */
#include "script/script_stack_access.h"

#include <cmath>
#include <string>
#include <utility>

#include "core/error.h"
#include "core/number_text.h"
#include "data/game_data.h"
#include "media/controls_table.h"
#include "media/key_names.h"
#include "script/script_text.h"
#include "script/script_value_ops.h"

namespace kiv {

namespace {

// Tokens that hold no value are read as this Empty; it is static so the returned reference stays
// valid.
const Variant kEmpty;
constexpr std::int32_t kEnterKey = 28;
constexpr std::int32_t kSpaceKey = 57;

[[noreturn]] void RaiseScript(const std::string& message) { RaiseError(kErrData, message); }

// Raises an index error for a character that does not exist on the map.
const Actor& ActorAt(std::int32_t map, std::int32_t actor) {
  const std::vector<Actor>& actors = gameData.maps[map].actors;
  if (actor < 0 || static_cast<std::size_t>(actor) >= actors.size()) {
    RaiseError(kErrIndex, "Subscript out of range: actor " + std::to_string(actor) + ".");
  }
  return actors[static_cast<std::size_t>(actor)];
}

// Whether the player's bindings of the control hold a keyboard binding to the key.
bool HasKeyBinding(const Control& control, std::int32_t player, std::int32_t key) {
  // The player is not range-checked here; ScriptFindActionControl limits it to 0 through 3 before
  // calling.
  for (const InputBinding& binding : control.slots[static_cast<std::size_t>(player)].bindings) {
    if ((binding.mode & kBindKeyboard) != 0 && binding.key == key) return true;
  }
  return false;
}

const ScriptValue& EntryAt(std::int32_t offset) {
  const CallFrame& frame = TopFrame();
  // Offset -1 addresses the bottom of the stack, index 0. Other offsets count from stackBase: with
  // stackBase 4, offset 2 reads index 6, and a failure there reports "Argument 3".
  const std::int32_t index = offset == -1 ? 0 : frame.stackBase + offset;
  if (index < 0 || index >= static_cast<std::int32_t>(frame.valueStack.size())) {
    RaiseError(kErrIndex, "Argument " + std::to_string(offset + 1) + " does not exist.");
  }
  return frame.valueStack[static_cast<std::size_t>(index)];
}

// The array an entry holds directly or through a variable reference; null when none.
const Variant* EntryArray(const ScriptValue& entry) {
  // Only plain and variable entries can hold an array; collections and other kinds give null.
  if (entry.kind != kValuePlain && entry.kind != kValueVariable) return nullptr;
  const Variant& value = ScriptEntryValue(TopFrame(), entry);
  return value.IsArray() ? &value : nullptr;
}

template <typename T>
const T& VariableAt(const std::vector<T>& list, std::int32_t index) {
  if (index < 0 || index >= static_cast<std::int32_t>(list.size()))
    RaiseError(kErrIndex, "Subscript out of range");
  return list[static_cast<std::size_t>(index)];
}

std::string Decimal(std::int64_t n) { return std::to_string(n); }

}  // namespace

const Variant& ScriptEntryValue(const CallFrame& frame, const ScriptValue& entry) {
  // A non-variable entry holds its value directly. A variable entry holds the index of a token in
  // the frame's current statement.
  if (entry.kind != kValueVariable) return entry.value;
  const Script& script = ScriptAt(frame.scriptIndex);
  if (frame.statementIndex < 0 ||
      frame.statementIndex >= static_cast<std::int32_t>(script.statements.size())) {
    RaiseError(kErrIndex, "Subscript out of range");
  }
  const ScriptStatement& statement = script.statements[static_cast<std::size_t>(frame.statementIndex)];
  const ScriptToken& token = VariableAt(statement.tokens, entry.value.AsLong());
  // Constant tokens yield their own value. Variable tokens carry an index into the frame's locals,
  // statics or parameters, or into the globals.
  switch (token.kind) {
    case kTokenNumber:
    case kTokenString:
    case kTokenOperator:
      return token.value;
    case kTokenLocal:
      return VariableAt(frame.locals, token.value.AsLong()).value;
    case kTokenStatic:
      return VariableAt(frame.statics, token.value.AsLong()).value;
    case kTokenParameter:
      return VariableAt(frame.parameters, token.value.AsLong()).value;
    case kTokenGlobalVariable:
      return GlobalVariableAt(token.value.AsLong()).value;
    default:
      // Every other token kind reads as Empty.
      return kEmpty;
  }
}

// The result refers to storage on the frame or in the variables; ScriptGetArgument returns a copy.
const Variant& ScriptArgumentInPlace(std::int32_t offset) { return ScriptEntryValue(TopFrame(), EntryAt(offset)); }

Variant ScriptGetArgument(std::int32_t offset) { return ScriptArgumentInPlace(offset); }

std::int32_t ScriptGetArgumentKind(std::int32_t offset) { return EntryAt(offset).kind; }

std::int32_t ScriptGetArgumentMapIndex(std::int32_t offset) {
  const ScriptValue& entry = EntryAt(offset);
  // Variable entries report map 0 whatever their mapIndex holds.
  return entry.kind == kValueVariable ? 0 : entry.mapIndex;
}

Variant ScriptGetArgumentArray(std::int32_t lastOffset, std::int32_t firstOffset) {
  // An empty argument range gives an empty Variant array.
  if (lastOffset < firstOffset) return Variant::Array(kVarVariant, {});
  const ScriptValue& first = EntryAt(firstOffset);
  // A collection, or an array, in the first argument stands for the whole list, and later
  // arguments are ignored. Otherwise each argument from first to last is copied in order.
  if (first.kind == kValueCollection) {
    return Variant::Array(kVarVariant, CollectionAt(first.value.AsLong()).elements);
  }
  const Variant& firstValue = ScriptEntryValue(TopFrame(), first);
  if (firstValue.IsArray()) return firstValue;
  std::vector<Variant> elements;
  for (std::int32_t offset = firstOffset; offset <= lastOffset; ++offset)
    elements.push_back(ScriptGetArgument(offset));
  return Variant::Array(kVarVariant, std::move(elements));
}

void ScriptCheckCollectionArgument(std::int32_t offset, bool refuseSystem) {
  const ScriptValue& entry = EntryAt(offset);
  if (entry.kind == kValueCollection) return;
  // Arrays count as system collections and pass unless refuseSystem is set.
  if (EntryArray(entry) != nullptr) {
    if (!refuseSystem) return;
    RaiseScript(
        "Cannot use this command with a system collection; use the equivalent event if there is one.");
  }
  RaiseScript("Cannot use this command with something that is not a collection.");
}

std::int32_t ScriptCollectionSize(std::int32_t offset) {
  const ScriptValue& entry = EntryAt(offset);
  if (entry.kind == kValueCollection) {
    return static_cast<std::int32_t>(CollectionAt(entry.value.AsLong()).elements.size());
  }
  const Variant& value = ScriptEntryValue(TopFrame(), entry);
  // An argument that is neither a collection nor an array counts as size 0.
  return value.IsArray() ? static_cast<std::int32_t>(value.Elements().size()) : 0;
}

void ScriptCollectionSlice(ScriptValue& result, std::int32_t offset, std::int32_t start, std::int32_t count) {
  if (start < 0) RaiseError(kErrInvalidCall, "Invalid procedure call or argument");
  const std::int32_t size = ScriptCollectionSize(offset);
  // A negative count, or one running past the end, is cut to the remainder. Size 5, start 3, count
  // 4 gives count 2; start 7 gives -2 and an empty slice.
  if (count < 0 || static_cast<std::int64_t>(size) < static_cast<std::int64_t>(start) + count)
    count = size - start;
  if (count <= 0) {
    result.value = Variant::Array(kVarVariant, {});
    return;
  }
  const ScriptValue& entry = EntryAt(offset);
  // With count positive and start + count at most size, both iterators stay inside source.
  const std::vector<Variant>& source = entry.kind == kValueCollection
                                           ? CollectionAt(entry.value.AsLong()).elements
                                           : ScriptEntryValue(TopFrame(), entry).Elements();
  result.value = Variant::Array(kVarVariant,
                                std::vector<Variant>(source.begin() + start, source.begin() + start + count));
}

std::int32_t ScriptGetTableArgument(std::int32_t offset) {
  const ScriptValue& entry = EntryAt(offset);
  if (entry.kind != kValueTable) RaiseScript("Cannot use this command with something that is not a table.");
  return entry.value.AsLong();
}

void ScriptCheckTableElement(std::int32_t table, std::int64_t x, std::int64_t y, std::int64_t z) {
  const ScriptTable3& t = TableAt(table);
  // The table stores last indexes, but the message is 1-based: lastX 9 shows as size 10, and x 0
  // as element 1.
  if (x < 0 || y < 0 || z < 0 || x > t.lastX || y > t.lastY || z > t.lastZ) {
    RaiseScript("Element (" + Decimal(x + 1) + ", " + Decimal(y + 1) + ", " + Decimal(z + 1) +
                ") does not exist in table that is of size (" + Decimal(t.lastX + 1LL) + ", " +
                Decimal(t.lastY + 1LL) + ", " + Decimal(t.lastZ + 1LL) + ").");
  }
}

void ScriptClearTable(std::int32_t table) {
  ScriptTable3& t = TableAt(table);
  t.lastX = t.lastY = t.lastZ = 0;
  t.cells.assign(1, Variant());  // the one cell that upper indexes of 0 promise
}

void ScriptCheckTileBounds(std::int32_t map, std::int32_t x, std::int32_t y, std::int32_t z) {
  if (map < -1 || map > gameData.maps.LastIndex()) RaiseError(kErrIndex, "Subscript out of range");
  const Map& record = gameData.maps[map];
  // x may equal width, y height and z layerCount; only values beyond them raise.
  if (x < 0 || y < 0 || z < 0 || x > record.width || y > record.height || z > record.layerCount) {
    RaiseScript("Attempting to access tile (" + Decimal(x) + ", " + Decimal(y) + ", " + Decimal(z) +
                ") which is out of the bounds of the map.");
  }
}

bool ScriptUpdateIdList(Variant& idList, bool close, float distance, std::int32_t map, std::int32_t actorA,
                        std::int32_t actorB) {
  const Actor& a = ActorAt(map, actorA);
  const Actor& b = ActorAt(map, actorB);
  // Straight-line distance between the two actors in three dimensions.
  const float d =
      std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
  // Close means within the distance inclusive; otherwise the actors must be strictly farther
  // apart.
  const bool holds = close ? d <= distance : d > distance;
  // A non-array list counts as empty. It becomes a one-element Long array holding actorB only when
  // the condition holds.
  if (!idList.IsArray()) {
    if (!holds) return false;
    idList = Variant::Array(kVarLong, {Variant::Long(actorB)});
    return true;
  }
  std::vector<Variant>& ids = idList.Elements();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // A match needs both the Long type and the value.
    if (ids[i].AsLong() == actorB && ids[i].Type() == kVarLong) {
      if (!holds) {
        ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
        // An emptied list reverts to Empty, so the next call takes the non-array branch.
        if (ids.empty()) idList = Variant();
      }
      // An id already present returns false whether it was kept or removed; true means actorB was
      // newly added.
      return false;
    }
  }
  if (!holds) return false;
  ids.push_back(Variant::Long(actorB));
  return true;
}

std::int32_t ScriptFindActionControl(std::int32_t player) {
  if (player < 0 || player > 3) RaiseError(kErrIndex, "Subscript out of range");
  const auto count = static_cast<std::int32_t>(controls.size());
  // A control named "Action" wins. Failing that, Enter is tried across all controls before Space.
  for (std::int32_t i = 0; i < count; ++i) {
    if (controls[static_cast<std::size_t>(i)].name == u"Action") return i;
  }
  for (const std::int32_t key : {kEnterKey, kSpaceKey}) {
    for (std::int32_t i = 0; i < count; ++i) {
      if (HasKeyBinding(controls[static_cast<std::size_t>(i)], player, key)) return i;
    }
  }
  RaiseScript("Could not find \"Action\" control or a control which responds to the ENTER or SPACE key.");
}

std::int32_t ScriptCurrentPlayerIndex() {
  // With no frame on the call stack, player 0 is returned without calling TopFrame.
  if (scriptEngine.callTop < 0) return 0;
  const std::int32_t player = TopFrame().player;
  return player > 0 || player < 0 ? 0 : player;
}

}  // namespace kiv
