/*
 * Checks the numeric and record helpers, mostly through tables of cases that pin edge behaviour:
 * saturation at the int32 ends, clamps with low above high, the rounding modes, and which of them
 * throw on overflow and which clamp. Errors arrive as KivError, whose number ErrorNumberOf reads.
 * Two tests rely on shared global state, the random generator and the index set, so they reseed or
 * reset it before use.
 */
#include "core/math_util.h"

#include <gtest/gtest.h>

#include <limits>

#include <climits>
#include <cmath>

#include "core/error.h"
#include "core/random.h"

namespace kiv {
namespace {

// Lambdas with no capture turn into this function pointer. The result is 0 when nothing is thrown;
// exceptions other than KivError pass through.
int ErrorNumberOf(void (*call)()) {
  try {
    call();
  } catch (const KivError& error) {
    return error.Number();
  }
  return 0;
}

TEST(Clamp, SaturatingAddHoldsAtTheEndsOfTheLongRange) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  struct Case {
    std::int32_t time, elapsed, expected;
  };
  // kMax - 10 + 16 saturates to kMax, kMin - 1 stays at kMin, and -5 + 16 gives 11 as usual.
  const Case cases[] = {{100, 16, 116}, {kMax - 10, 16, kMax}, {kMax, 16, kMax}, {kMin, -1, kMin}, {-5, 16, 11}};
  for (const Case& c : cases) EXPECT_EQ(SaturatingAdd(c.time, c.elapsed), c.expected) << c.time << " + " << c.elapsed;
}

TEST(Clamp, LowIsTestedFirst) {
  struct Case {
    std::int32_t x, low, high, expected;
  };
  // Trace of {7, 5, 1}: 7 is not below low 5, so it is then compared with high 1 and gives 1; {5,
  // 5, 1} takes the same path, because equal to low is not below it.
  const Case cases[] = {{5, 0, 10, 5},
                        {-1, 0, 10, 0},
                        {11, 0, 10, 10},
                        {0, 0, 10, 0},
                        {10, 0, 10, 10},
                        // low above high: low for x below low, high otherwise
                        {3, 5, 1, 5},
                        {7, 5, 1, 1},
                        {5, 5, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.low << " " << c.high);
    EXPECT_EQ(ClampLong(c.x, c.low, c.high), c.expected);
    // The float clamp follows the same order of tests.
    EXPECT_EQ(ClampSingle(static_cast<float>(c.x), static_cast<float>(c.low), static_cast<float>(c.high)),
              static_cast<float>(c.expected));
  }
  EXPECT_EQ(ClampSingle(0.25f, 0.0f, 1.0f), 0.25f);
}

TEST(MinMax, PickTheSmallerAndTheLarger) {
  EXPECT_EQ(MinLong(-3, 2), -3);
  EXPECT_EQ(MaxLong(-3, 2), 2);
  EXPECT_EQ(MinByte(200, 7), 7);
  EXPECT_EQ(MaxByte(200, 7), 200);
  EXPECT_EQ(MinSingle(1.5f, -0.5f), -0.5f);
  EXPECT_EQ(MaxSingle(1.5f, -0.5f), 1.5f);
  std::int32_t a = 1, b = 2;
  SwapLong(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  std::uint8_t c = 3, d = 4;
  SwapByte(c, d);
  EXPECT_EQ(c, 4);
  EXPECT_EQ(d, 3);
}

TEST(Rounding, CeilingAndAwayFromZero) {
  // Each tuple holds x, its ceiling and its rounding away from zero; -0.5 has ceiling 0 but rounds
  // away to -1.
  const std::tuple<double, std::int32_t, std::int32_t> cases[] = {
      {1.2, 2, 2}, {-1.2, -1, -2}, {3.0, 3, 3}, {-3.0, -3, -3}, {0.0, 0, 0}, {-0.5, 0, -1}, {0.5, 1, 1},
  };
  for (const auto& [x, ceiling, away] : cases) {
    SCOPED_TRACE(x);
    EXPECT_EQ(CeilingLong(x), ceiling);
    EXPECT_EQ(RoundAwayFromZero(x), away);
  }
}

TEST(Rounding, ResultsOutsideTheLongRangeOverflow) {
  // The ceiling 2147483648 does not fit in int32, so this throws error 6, as does NaN. Rounding
  // -2147483648.5 away gives -2147483649 and throws, while its ceiling INT_MIN fits.
  EXPECT_EQ(ErrorNumberOf([] { CeilingLong(2147483647.5); }), 6);
  EXPECT_EQ(ErrorNumberOf([] { CeilingLong(std::nan("")); }), 6);
  EXPECT_EQ(ErrorNumberOf([] { RoundAwayFromZero(-2147483648.5); }), 6);
  EXPECT_EQ(CeilingLong(-2147483648.5), INT_MIN);
  // 1 times 2^31 overflows, yet -1 times 2^31 is exactly INT_MIN.
  EXPECT_EQ(ErrorNumberOf([] { ShiftLeftPow2(1, 31); }), 6);
}

// Unlike CeilingLong, this never throws: values out of range clamp to the int32 ends, and NaN
// gives 0.
TEST(Rounding, RoundToLongHalvesToEvenAndClampsIntoTheLongRange) {
  const struct {
    double x;
    std::int32_t expected;
  } cases[] = {{2.5, 2},         {3.5, 4},          {-2.5, -2},        {-3.5, -4},       {0.49, 0},
               {1e20, INT_MAX},  {-1e20, INT_MIN},  {std::nan(""), 0}, {INFINITY, INT_MAX}};
  for (const auto& c : cases) EXPECT_EQ(RoundToLong(c.x), c.expected) << c.x;
}

TEST(PositiveMod, NegativeDividendsWrapIntoZeroToDivisorMinusOne) {
  // Worked case: 2147483648 = 7 × 306783378 + 2, so INT_MIN leaves -2, which wraps to 5. INT_MIN
  // mod -1 gives 0 without overflowing.
  const std::tuple<std::int32_t, std::int32_t, std::int32_t> cases[] = {
      {-1, 8, 7}, {-8, 8, 0},      {-9, 8, 7},       {9, 8, 1},
      {0, 8, 0},  {INT_MIN, 8, 0}, {INT_MIN, -1, 0}, {INT_MIN, 7, 5},
  };
  for (const auto& [a, b, expected] : cases) {
    SCOPED_TRACE(testing::Message() << a << " mod " << b);
    EXPECT_EQ(PositiveMod(a, b), expected);
  }
  // A zero divisor throws error 11.
  EXPECT_EQ(ErrorNumberOf([] { PositiveMod(5, 0); }), 11);
}

TEST(ShiftLeftPow2, MultipliesByAPowerOfTwo) {
  EXPECT_EQ(ShiftLeftPow2(3, 4), 48);
  EXPECT_EQ(ShiftLeftPow2(-3, 2), -12);
  EXPECT_EQ(ShiftLeftPow2(1, 30), 1 << 30);
  EXPECT_EQ(ShiftLeftPow2(-1, 31), INT_MIN);
  // A negative power divides: 12 / 2^2 = 3.
  EXPECT_EQ(ShiftLeftPow2(12, -2), 3);
}

TEST(NearlyEqual, ToleranceIsInclusive) {
  // The difference 0.5 equals the tolerance and still counts as equal.
  EXPECT_TRUE(NearlyEqual(1.0f, 1.5f, 0.5f));
  EXPECT_TRUE(NearlyEqual(-0.05f, 0.0f, 0.1f));
  EXPECT_FALSE(NearlyEqual(1.0f, 1.5f, 0.25f));
}

TEST(RandomSpread, DrawsFromTheSharedGeneratorWithinTheSpread) {
  // Reseeding makes RandomSpread draw the same r. The result is value + value·spread·(2r − 1), so
  // 100 with 0.2 stays within 80..120.
  RandomSeed(42);
  const double r = RandomNext();
  RandomSeed(42);
  EXPECT_FLOAT_EQ(RandomSpread(10.0f, 0.5f), static_cast<float>(10.0 + 10.0 * 0.5 * (2.0 * r - 1.0)));
  for (int i = 0; i < 1000; ++i) {
    const float value = RandomSpread(100.0f, 0.2f);
    ASSERT_GE(value, 80.0f);
    ASSERT_LE(value, 120.0f);
  }
  EXPECT_EQ(RandomSpread(7.0f, 0.0f), 7.0f);
}

TEST(SafeUBound, LastIndexOrMinusOne) {
  // Gives size − 1, so an empty vector gives -1.
  EXPECT_EQ(SafeUBound(std::vector<int>{}), -1);
  EXPECT_EQ(SafeUBound(std::vector<float>{1, 2, 3}), 2);
}

TEST(WrapHourMilliseconds, DropsTheSignBitThenTakesTheHour) {
  EXPECT_EQ(WrapHourMilliseconds(3599999), 3599999);
  EXPECT_EQ(WrapHourMilliseconds(3600000), 0);
  EXPECT_EQ(WrapHourMilliseconds(3600001), 1);
  // -1 with the sign bit dropped is 2147483647, and 2147483647 mod 3600000 is 1883647; INT_MIN
  // drops to 0.
  EXPECT_EQ(WrapHourMilliseconds(-1), 2147483647 % 3600000);
  EXPECT_EQ(WrapHourMilliseconds(INT_MIN), 0);
}

TEST(Records, ColourBytesBoxesAndVectors) {
  std::uint8_t a = 0, r = 0, g = 0, b = 0;
  // The top byte comes out first: 0xFF102030 splits into FF, 10, 20, 30.
  ColorSplitBytes(0xFF102030u, a, r, g, b);
  EXPECT_EQ(a, 0xFF);
  EXPECT_EQ(r, 0x10);
  EXPECT_EQ(g, 0x20);
  EXPECT_EQ(b, 0x30);

  EXPECT_EQ(MakeRect(1, 2, 3, 4), (Rect{1, 2, 3, 4}));
  Box box = MakeBox(-12, -8, 12, 16, 0, 64);
  // The first offset goes to the first and third fields, the second to the second and fourth, and
  // the third to the last two: -12 + 100 = 88, and 64 + 5 = 69.
  OffsetBox(box, 100, 200, 5);
  EXPECT_EQ(box, (Box{88, 192, 112, 216, 5, 69}));
  EXPECT_EQ(MakeVector3(1, 2, 3), (Vector3{1, 2, 3}));
  EXPECT_EQ(SoundMakeVector(-1, 0, 0.5f), (Vector3{-1, 0, 0.5f}));
}

TEST(IndexSet, AddsOnlyNewValuesUntilReset) {
  // indexSet is global, so it is reset at the start and again at the end to keep other tests from
  // seeing these values.
  IndexSetReset();
  EXPECT_TRUE(IndexSetAddIfNew(5));
  EXPECT_TRUE(IndexSetAddIfNew(-1));
  EXPECT_FALSE(IndexSetAddIfNew(5));
  EXPECT_TRUE(IndexSetAddIfNew(6));
  EXPECT_EQ(SafeUBound(indexSet), 2);
  // After a clear, SafeUBound gives -1, and 5 counts as new again.
  IndexSetClear();
  EXPECT_EQ(SafeUBound(indexSet), -1);
  EXPECT_TRUE(IndexSetAddIfNew(5));
  IndexSetReset();
}

}  // namespace
}  // namespace kiv
