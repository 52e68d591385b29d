/*
 * Decides whether a field's value pair has changed and converts retrieve-value script results into
 * what the field stores. FieldValuePairChanged compares types first, then arrays element by
 * element, then value and maximum with Differ. StoreFieldValue writes one slot, and ResultCounts
 * filters results before they are used.
 */
#include "world/field_values.h"

#include "core/number_text.h"
#include "script/script_operators.h"

namespace kiv {

namespace {

constexpr std::uint8_t kTextKind = 0;

// The script's not-equal, except that Null (which it refuses to compare)
// equals only Null.
bool Differ(const Variant& a, const Variant& b) {
  // Types are checked first so Null never reaches the script operator: Null against Null gives
  // false, and Null against anything else gives true.
  if (a.Type() == kVarNull || b.Type() == kVarNull) return a.Type() != b.Type();
  return ScriptBinaryOperator(u'u', a, b).AsLong() != 0;
}

bool ArraysDiffer(const Variant& a, const Variant& b) {
  const std::vector<Variant>& x = a.Elements();
  const std::vector<Variant>& y = b.Elements();
  if (x.size() != y.size()) return true;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (Differ(x[i], y[i])) return true;
  }
  return false;
}

}  // namespace

bool FieldValuePairChanged(const Field& field, const Variant& value, const Variant& maximum, bool arrayBuilt) {
  if (value.Type() != field.value1.Type() || maximum.Type() != field.value2.Type()) return true;
  // Arrays are compared only when arrayBuilt is set, so two arrays otherwise count as unchanged.
  // For an array value the maximum is compared by type alone.
  if (value.IsArray()) return arrayBuilt && ArraysDiffer(value, field.value1);
  return Differ(value, field.value1) || Differ(maximum, field.value2);
}

void StoreFieldValue(const Field& field, Variant& slot, const Variant& value, FieldEmptyValue empty) {
  if (value.IsEmpty() && empty == FieldEmptyValue::kKeepSlot) return;
  if (value.Type() == kVarError) {
    slot = Variant();
  } else if (value.IsArray() || field.Kind() == kTextKind) {
    slot = value;
  } else {
    // A variable never set counts as 0 in a number field.
    slot = Variant::Double(value.IsEmpty() ? 0.0 : ToNumber(value));
  }
}

bool ResultCounts(const Variant& result, bool arrayWanted) {
  if (result.IsEmpty() || result.Type() == kVarError) return false;
  return arrayWanted || !result.IsArray();
}

}  // namespace kiv
