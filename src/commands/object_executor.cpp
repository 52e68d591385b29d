/*
 * Sends a property call on an object reference to the entry for the reference's kind, then
 * finishes the call. On an assignment it stores the value in the slot the entry bound. On a read
 * it takes the slot's value or the entry's own answer and writes it to the result. Long, Single
 * and Byte slots are clamped to the slot's bounds as doubles before the slot converts them.
 * Scripts reach ScriptObjectProperty only after InstallObjectExecutor has put it in the script
 * hooks.
 */
#include "commands/object_executor.h"

#include <algorithm>

#include "core/error.h"
#include "script/script_dispatch.h"
#include "script/script_hooks.h"
#include "script/script_value_ops.h"

namespace kiv {

namespace {

// Long, Byte and Single values meet the clamps as numbers before they are
// converted, so a value beyond the field's type is clamped, not an overflow.
Variant ClampedNumber(const PropertySlot& slot, const Variant& value) {
  // For example, with bounds 0 to 100, a value of 250 becomes 100 and -5 becomes 0.
  double number = VarToDouble(value);
  number = std::max(number, slot.Lowest());
  number = std::min(number, slot.Highest());
  return Variant::Double(number);
}

// Boolean, Currency and the other slot types get the value unchanged, so only their own conversion
// applies.
void StoreSlot(const PropertySlot& slot, const Variant& value) {
  switch (slot.SlotType()) {
    case PropertySlot::Type::kLong:
    case PropertySlot::Type::kSingle:
    case PropertySlot::Type::kByte:
      slot.Assign(ClampedNumber(slot, value));
      return;
    default:
      slot.Assign(value);
      return;
  }
}

}  // namespace

void ScriptObjectProperty(std::int32_t code, ScriptValue& object, std::int32_t argumentUpper, ScriptValue& result,
                          std::int16_t mode, const Variant& value, bool lastToken) {
  // A kind without an entry fails here, before any call state is built.
  const ObjectKindEntryFn entry = ObjectKindEntryFor(object.kind);
  if (entry == nullptr) RaiseError(kErrData, "Invalid object type.");
  // Any nonzero mode becomes an assignment. Zero becomes a read or call.
  const std::int16_t callMode = mode != 0 ? kModeAssign : kModeRead;
  // The call starts with an unbound slot and nothing answered, so the tail below can see what the
  // entry did.
  InternalCall call{code, object, argumentUpper, result, callMode, value, lastToken, {}, {}, false};
  entry(call);
  // On an assignment with no bound slot, the entry either handled the value itself or ignored it.
  if (call.Assigning()) {
    if (call.slot.Bound()) StoreSlot(call.slot, call.value);
    return;
  }
  // An entry that set the result itself (a wait, a reference) answers nothing.
  if (call.slot.Bound()) call.Answer(call.slot.Read());
  // An answered value comes first. Empty is written only when the entry left the result untouched.
  if (call.readFilled) {
    ScriptWriteResult(call.result, call.readValue);
  } else if (!call.resultSet) {
    ScriptWriteResult(call.result, Variant());
  }
}

void InstallObjectExecutor() { scriptHooks.objectExecutor = ScriptObjectProperty; }

std::size_t ObjectListIndex(const Variant& id, std::size_t count) {
  const std::int32_t index = VarToLong(id);
  // With a count of 3, ids 0 to 2 pass and 3 or -1 raise error 9.
  if (index < 0 || static_cast<std::size_t>(index) >= count) RaiseError(kErrIndex, "Subscript out of range");
  return static_cast<std::size_t>(index);
}

void RaiseObjectMessage(const std::string& message) { RaiseError(kErrData, message); }
void RaiseObjectMessage(const std::u16string& message) { RaiseError(kErrData, message); }

}  // namespace kiv
