#pragma once
// Script values converted to the narrow number types that audio and shop
// records store, with the runtime's errors: 13 for a text that is no number,
// 6 for a number outside the type; and the check of the numbers that script
// functions compute. The Single conversions (VarToSingle,
// NumberToSingle) are the script engine's, which needs them too.
#include <cstdint>

#include "core/variant.h"
#include "script/script_value_ops.h"

namespace kiv {
// Currency in ten-thousandths, the last decimal rounded half to even; beyond
// its range 6.
std::int64_t VarToCurrencyScaled(const Variant& value);
// A whole number 0 to 255, fractions rounded half to even; outside 6 (True,
// which is -1, included).
std::uint8_t VarToByte(const Variant& value);

// A number a script function hands back: an infinity, or the NaN that an
// overflowed step leaves (inf - inf, 0 * inf), raises 6, so that arithmetic on
// finite arguments never gives a script something that is no number.
double FiniteResult(double x);
float FiniteResult(float x);

}  // namespace kiv
