/*
 * Scalar helpers: minimum, maximum and clamp, rounding to 32-bit integers, saturating addition,
 * record builders, and a process-wide list of visited indexes. Results that must fit 32 bits go
 * through ToLongChecked, which raises an overflow error rather than converting a value out of
 * range; RoundToLong clamps instead. The index set is a plain vector searched from the start, so
 * each IndexSetAddIfNew costs time in proportion to the set's size.
 */
#include "core/math_util.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/error.h"
#include "core/random.h"

namespace kiv {
namespace {

// A whole-number double as a 32-bit integer; NaN and values outside the range
// are an overflow rather than an undefined conversion.
std::int32_t ToLongChecked(double whole) {
  // The negated test also catches NaN, since every comparison with NaN is false. For example,
  // 2147483648.0 raises, while -2147483648.0 passes.
  if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) RaiseError(kErrOverflow, "Overflow");
  return static_cast<std::int32_t>(whole);
}

}  // namespace

std::vector<std::int32_t> indexSet;

void SwapLong(std::int32_t& a, std::int32_t& b) { std::swap(a, b); }
void SwapByte(std::uint8_t& a, std::uint8_t& b) { std::swap(a, b); }

std::int32_t MinLong(std::int32_t a, std::int32_t b) { return b < a ? b : a; }
std::int32_t MaxLong(std::int32_t a, std::int32_t b) { return b > a ? b : a; }
std::uint8_t MinByte(std::uint8_t a, std::uint8_t b) { return b < a ? b : a; }
std::uint8_t MaxByte(std::uint8_t a, std::uint8_t b) { return b > a ? b : a; }
// When b is NaN the test is false and a comes back; when a is NaN it comes back as NaN.
float MinSingle(float a, float b) { return b < a ? b : a; }
float MaxSingle(float a, float b) { return b > a ? b : a; }

std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  // The 64-bit sum is exact, so 2147483647 + 1 = 2147483648 is seen above the maximum and returns
  // 2147483647.
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

std::int32_t ClampLong(std::int32_t x, std::int32_t low, std::int32_t high) {
  if (x < low) return low;
  if (x > high) return high;
  return x;
}

float ClampSingle(float x, float low, float high) {
  if (x < low) return low;
  if (x > high) return high;
  return x;
}

std::int32_t CeilingLong(double x) { return ToLongChecked(std::ceil(x)); }

// 2.1 gives 3 and -2.1 gives -3; zero takes the floor and stays 0; NaN fails the test, and its
// floor raises an overflow.
std::int32_t RoundAwayFromZero(double x) { return x > 0 ? CeilingLong(x) : ToLongChecked(std::floor(x)); }

std::int32_t PositiveMod(std::int32_t a, std::int32_t b) {
  if (b == 0) RaiseError(kErrDivisionByZero, "Division by zero");
  // 64-bit so that INT_MIN mod -1 and the added b cannot overflow.
  const std::int64_t wideA = a;
  const std::int64_t wideB = b;
  if (a >= 0) return static_cast<std::int32_t>(wideA % wideB);
  // For a = -7, b = 3: -7 % 3 is -1, plus 3 is 2, and 2 % 3 is 2.
  return static_cast<std::int32_t>(((wideA % wideB) + wideB) % wideB);
}

std::int32_t RoundToLong(double x) {
  if (std::isnan(x)) return 0;
  // The clamp keeps the conversion in range. nearbyint follows the current rounding mode, half to
  // even by default, so 2.5 gives 2 and 3.5 gives 4.
  return static_cast<std::int32_t>(std::nearbyint(std::clamp(x, -2147483648.0, 2147483647.0)));
}

std::int32_t ShiftLeftPow2(std::int32_t a, std::int32_t b) {
  // a = 5, b = -1 gives 2.5, rounded to 2 in the default mode; a = 1, b = 31 gives 2147483648,
  // which raises.
  return ToLongChecked(std::nearbyint(std::ldexp(static_cast<double>(a), b)));
}

bool NearlyEqual(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

float RandomSpread(float a, float spread) {
  const double r = RandomNext();
  // The factor 2r - 1 maps r = 0 to -1 and r = 1 to +1. For example, a = 10, spread = 0.2 and r =
  // 0.75 give 10 + 10 × 0.2 × 0.5 = 11.
  return static_cast<float>(a + static_cast<double>(a) * spread * (2.0 * r - 1.0));
}

std::int32_t WrapHourMilliseconds(std::int32_t count) {
  // The mask clears the sign bit first, so -1 becomes 2147483647, which leaves 1883647; 3600001
  // gives 1.
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(count) & 0x7FFFFFFFu) % 3600000u);
}

void ColorSplitBytes(std::uint32_t argb, std::uint8_t& alpha, std::uint8_t& red, std::uint8_t& green,
                     std::uint8_t& blue) {
  alpha = static_cast<std::uint8_t>(argb >> 24);
  red = static_cast<std::uint8_t>(argb >> 16);
  green = static_cast<std::uint8_t>(argb >> 8);
  blue = static_cast<std::uint8_t>(argb);
}

Rect MakeRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  return Rect{left, top, right, bottom};
}

Box MakeBox(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, std::int32_t front,
            std::int32_t back) {
  return Box{left, top, right, bottom, front, back};
}

void OffsetBox(Box& box, std::int32_t dx, std::int32_t dy, std::int32_t dz) {
  // Sides at the far ends of the range (a huge coordinate) stay within it.
  box.left = SaturatingAdd(box.left, dx);
  box.right = SaturatingAdd(box.right, dx);
  box.top = SaturatingAdd(box.top, dy);
  box.bottom = SaturatingAdd(box.bottom, dy);
  box.front = SaturatingAdd(box.front, dz);
  box.back = SaturatingAdd(box.back, dz);
}

Vector3 MakeVector3(float x, float y, float z) { return Vector3{x, y, z}; }
Vector3 SoundMakeVector(float x, float y, float z) { return Vector3{x, y, z}; }

void IndexSetReset() { indexSet.clear(); }
void IndexSetClear() { indexSet.clear(); }

bool IndexSetAddIfNew(std::int32_t value) {
  // The search is linear, so a walk over n indexes costs about n² comparisons in all.
  if (std::find(indexSet.begin(), indexSet.end(), value) != indexSet.end()) return false;
  indexSet.push_back(value);
  return true;
}

}  // namespace kiv
