/*
 * Converts script values to a scaled Currency integer or a Byte, and checks results for being
 * finite; every failure raises the Overflow error.
 */
#include "commands/number_arguments.h"

#include <cmath>
#include <limits>

#include "core/error.h"
#include "script/script_value_ops.h"

namespace kiv {

std::int64_t VarToCurrencyScaled(const Variant& value) {
  if (value.Type() == kVarCurrency) return value.CurrencyScaledValue();
  // Non-Currency values are scaled by 10000 and rounded half to even, so 1.23456 becomes 12345.6
  // and then 12346.
  const double scaled = std::nearbyint(VarToDouble(value) * 10000.0);
  // The negated test also rejects NaN, which fails every comparison.
  if (!(std::fabs(scaled) < 9.2233720368547758e18)) RaiseError(kErrOverflow, "Overflow");
  return static_cast<std::int64_t>(scaled);
}

std::uint8_t VarToByte(const Variant& value) {
  const double whole = std::nearbyint(VarToDouble(value));  // the default rounding: halves to even
  // Written as a negated range test so NaN also raises Overflow.
  if (!(whole >= 0.0 && whole <= 255.0)) RaiseError(kErrOverflow, "Overflow");
  return static_cast<std::uint8_t>(whole);
}

double FiniteResult(double x) {
  if (!std::isfinite(x)) RaiseError(kErrOverflow, "Overflow");
  return x;
}

float FiniteResult(float x) {
  if (!std::isfinite(x)) RaiseError(kErrOverflow, "Overflow");
  return x;
}

}  // namespace kiv
