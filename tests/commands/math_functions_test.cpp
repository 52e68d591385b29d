// Math and geometry functions run from scripts on the seeded generator:
// arithmetic with its run-time errors, rounding, random picks (bounded
// "Different" loops among them) and angles.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/angles.h"
#include "core/random.h"
#include "internal_commands_fixture.h"

namespace kiv::test {
namespace {

// These wrappers keep the expected values in the case tables short; the type of each expectation
// matters, since a Long 3 and a Double 3 are different results.
Variant Long(std::int32_t v) { return Variant::Long(v); }
Variant Double(double v) { return Variant::Double(v); }
Variant Single(float v) { return Variant::Single(v); }

// Text of the error raised for an argument outside a function's domain, shared by many cases
// below.
constexpr char kInvalidCall[] = "Invalid procedure call or argument";

class MathFunctionsTest : public InternalCommandsTest {
 protected:
  void SetUp() override {
    InternalCommandsTest::SetUp();
    // Seeding before every test makes the random draws repeat from run to run, so the range checks
    // below meet the same sequence each time.
    RandomSeed(49);
    // An empty Variant under this name lets cases pass a value that cannot convert to a number, as
    // in Math.Add(unset, 1).
    GlobalVariable(u"unset", Variant());  // a variable never set
  }

  // The values of a script expression over many runs.
  std::vector<Variant> Draws(const std::u16string& expression, int count) {
    // The script is loaded once and run count times, so each run draws the next values from the
    // seeded generator rather than repeating one draw.
    std::vector<Variant> values;
    const std::int32_t script = Load(u"Return(" + expression + u")");
    for (int i = 0; i < count; ++i) {
      // Each run gets a fresh frame, so nothing left by one run is seen by the next.
      CallFrame frame;
      frame.ownerMap = 0;
      values.push_back(Run(script, frame));
    }
    return values;
  }
};

TEST_F(MathFunctionsTest, ArithmeticAndItsRunTimeErrors) {
  // Rounding rules differ by function, as the expectations show: IntDivide(-7, 2) gives -3 toward
  // zero, Int(-2.5) gives -3 and IntUp(-2.5) gives -2, Round(2.5) is 2 but Round(3.5) is 4 (halves
  // to even). Modulus(-7, 3) keeps the dividend's sign (-1), DecModulus(-7, 3) the divisor's (2).
  // IntDivide(1, 0.4) counts 0.4 as a zero divisor. Max("9", 8) returns the winning argument as
  // text, and Cos accepts direction names such as "west" for pi.
  ExpectExpressionCases({
      {u"Math.Add(2, \"3.5\")", Double(5.5)},
      {u"Math.Subtract(2, 5)", Double(-3)},
      {u"Math.Multiply(4, 2.5)", Double(10)},
      {u"Math.Divide(7, 2)", Double(3.5)},
      {u"Math.Add(unset, 1)", {}, "Unsupported data-type to convert number."},
      {u"Math.Divide(unset, 1)", {}, "Unsupported data-type to convert number."},
      {u"Math.Divide(1, 0)", {}, "Division by zero"},
      {u"Math.IntDivide(7.5, 2)", Long(4)},
      {u"Math.IntDivide(-7, 2)", Long(-3)},
      {u"Math.IntDivide(1, 0.4)", {}, "Division by zero"},
      {u"Math.IntDivide(-2147483648, -1)", {}, "Overflow"},
      {u"Math.IntDivide(3000000000, 1)", {}, "Overflow"},
      {u"Math.Modulus(-7, 3)", Long(-1)},
      {u"Math.Modulus(-2147483648, -1)", Long(0)},
      {u"Math.Modulus(5, 0)", {}, "Division by zero"},
      {u"Math.DecModulus(-7, 3)", Double(2)},
      {u"Math.DecModulus(7.5, 0)", {}, "Division by zero"},
      {u"Math.PowerOf(2, 10)", Double(1024)},
      {u"Math.PowerOf(0, -1)", {}, kInvalidCall},
      {u"Math.Multiply(Math.Exp(700), Math.Exp(700))", {}, "Overflow"},
      {u"Math.Sqr(16)", Double(4)},
      {u"Math.Sqr(-1)", {}, kInvalidCall},
      {u"Math.Log(1)", Double(0)},
      {u"Math.Log(0)", {}, kInvalidCall},
      {u"Math.Exp(0)", Double(1)},
      {u"Math.Exp(1000)", {}, "Overflow"},
      {u"Math.Abs(-3)", Long(3)},
      {u"Math.Abs(-2.5)", Double(2.5)},
      {u"Math.Abs(\"-4\")", Double(4)},
      {u"Math.Int(-2.5)", Double(-3)},
      {u"Math.Int(7)", Long(7)},
      {u"Math.IntUp(2.1)", Long(3)},
      {u"Math.IntUp(-2.5)", Long(-2)},
      {u"Math.Round(2.5)", Long(2)},
      {u"Math.Round(3.5)", Long(4)},
      {u"Math.Round(0.25, 1)", Double(0.2)},
      {u"Math.Round(1.2345, 2)", Double(1.23)},
      {u"Math.Max(3, 8)", Long(8)},
      {u"Math.Max(\"9\", 8)", Variant::Text(u"9")},
      {u"Math.Min(3, 8)", Long(3)},
      {u"Math.Clamp(5, 10, 1)", Long(10)},
      {u"Math.Clamp(12, 1, 10)", Long(10)},
      {u"Math.Clamp(5, 1, 10)", Long(5)},
      {u"Math.Lerp(10, 20, 0.25)", Double(12.5)},
      {u"Math.LogInterpolate(0, 1, 0)", Double(0)},
      {u"Math.LogInterpolate(0, 1, 1)", Double(std::log(1 + std::exp(1.0)))},
      {u"Math.Cos(\"west\")", Double(std::cos(static_cast<double>(kPi)))},
      {u"Math.Sin(0)", Double(0)},
      {u"Math.ArcTan(1)", Double(std::atan(1.0))},
      {u"Math.Cos(\"sideways\")", {}, "Rotation/angle/direction \"sideways\" is invalid."},
  });
}

// Finite arguments whose result is no number (an infinity, a NaN, a Single
// beyond its range) raise the error of the fault: no function or operator
// hands such a value on. Math.Exp(709) is about 8.2E+307, Math.Exp(709.7)
// about 1.65E+308 (twice it is beyond a Double), Math.Exp(88.5) about
// 2.7E+38 (twice it is beyond a Single).
TEST_F(MathFunctionsTest, ArithmeticThatYieldsNoNumberRaisesItsError) {
  // A 1 followed by 400 zeros: 401 digits, more than any Double can hold.
  const std::u16string digits400 = u"1" + std::u16string(400, u'0');
  const std::u16string overLimit = u"Math.Exp(709.7)";
  const std::u16string nearLimit = u"Math.Exp(709)";
  const std::u16string singleLimit = u"Math.Exp(88.5)";
  // Note the differing errors: 1 / 0 raises Division by zero while 0 / 0 raises Overflow, and an
  // exponent such as (-8) ^ 0.5 with no real result raises the invalid-call error. Each function
  // family is covered, including random picks whose range span and geometry whose intermediate
  // squares or sums exceed the limit.
  const std::vector<ExpressionCase> cases = {
      // Operators.
      {nearLimit + u" * 10", {}, "Overflow"},
      {overLimit + u" + " + overLimit, {}, "Overflow"},
      {u"-" + overLimit + u" - " + overLimit, {}, "Overflow"},
      {nearLimit + u" / 0.001", {}, "Overflow"},
      {u"1 / 0", {}, "Division by zero"},
      {u"0 / 0", {}, "Overflow"},
      {u"1 \\ 0", {}, "Division by zero"},
      {u"1 Mod 0", {}, "Division by zero"},
      {nearLimit + u" \\ 1", {}, "Overflow"},
      {u"0 ^ -1", {}, kInvalidCall},
      {u"(-8) ^ 0.5", {}, kInvalidCall},
      {u"10 ^ 400", {}, "Overflow"},
      {u"\"" + digits400 + u"\" + 1", {}, "Overflow"},
      // Math functions.
      {u"Math.LogInterpolate(0, 1, -1)", {}, kInvalidCall},
      {u"Math.LogInterpolate(0, 1, -0.5)", {}, kInvalidCall},
      {u"Math.LogInterpolate(1, 2, " + nearLimit + u")", {}, "Overflow"},
      {u"Math.LogInterpolate(" + nearLimit + u", -" + nearLimit + u", 1000)", {}, "Overflow"},
      {u"Math.Lerp(" + nearLimit + u", " + nearLimit + u", -" + nearLimit + u")", {}, "Overflow"},
      {u"Math.Lerp(" + nearLimit + u", -" + nearLimit + u", -" + nearLimit + u")", {}, "Overflow"},
      {u"Math.Add(" + overLimit + u", " + overLimit + u")", {}, "Overflow"},
      {u"Math.Subtract(-" + overLimit + u", " + overLimit + u")", {}, "Overflow"},
      {u"Math.Multiply(" + nearLimit + u", 10)", {}, "Overflow"},
      {u"Math.Divide(" + nearLimit + u", 0.001)", {}, "Overflow"},
      {u"Math.DecModulus(" + nearLimit + u", 0.001)", {}, "Overflow"},
      {u"Math.PowerOf(10, 400)", {}, "Overflow"},
      {u"Math.PowerOf(-8, 0.5)", {}, kInvalidCall},
      {u"Math.Exp(710)", {}, "Overflow"},
      {u"Math.Sqr(-0.5)", {}, kInvalidCall},
      {u"Math.Log(-1)", {}, kInvalidCall},
      {u"Math.Random(-" + overLimit + u", " + overLimit + u")", {}, "Overflow"},
      {u"Math.RandomDifferent(-" + overLimit + u", " + overLimit + u", 0)", {}, "Overflow"},
      {u"Math.RandomDecimal(-" + overLimit + u", " + overLimit + u")", {}, "Overflow"},
      {u"Math.DeviateP(" + nearLimit + u", 1000)", {}, "Overflow"},
      {u"Math.DeviateP(" + overLimit + u", 50)", {}, "Overflow"},
      {u"Math.RandomWeights(" + singleLimit + u", " + singleLimit + u")", {}, "Overflow"},
      {u"Math.RandomWeights(Math.Exp(89))", {}, "Overflow"},
      {u"Math.Add(\"" + digits400 + u"\", 0)", {}, "Overflow"},
      // A text of over 308 digits is no Double (its parse gives an infinity,
      // with as many decimals a NaN), even where nothing is computed with it.
      {u"Math.Abs(\"" + digits400 + u"\")", {}, "Overflow"},
      {u"Math.Int(\"" + digits400 + u"." + digits400 + u"\")", {}, "Overflow"},
      {u"Math.IntUp(" + nearLimit + u")", {}, "Overflow"},
      // Geometry.
      {u"Geometry.Distance(0, 0, 0, " + overLimit + u", " + overLimit + u", 0)", {}, "Overflow"},
      {u"Geometry.Direction(-" + singleLimit + u", -" + singleLimit + u", " + singleLimit + u", " + singleLimit +
           u")",
       {},
       "Overflow"},
      {u"Geometry.Clockwise(" + singleLimit + u", " + singleLimit + u")", {}, "Overflow"},
      {u"Geometry.CounterClockwise(-" + singleLimit + u", " + singleLimit + u")", {}, "Overflow"},
      {u"Geometry.Opposite(Math.Exp(89))", {}, "Overflow"},
      {u"Geometry.DirectionPointX(" + overLimit + u", 0, " + overLimit + u")", {}, "Overflow"},
      {u"Geometry.DirectionPointY(" + overLimit + u", 1.5707963267949, " + overLimit + u")", {}, "Overflow"},
      {u"Color.Lerp(0, 255, Math.Exp(89))", {}, "Overflow"},
      // Large but finite results stay numbers.
      {u"Math.Round(" + nearLimit + u", 2)", Double(std::exp(709.0))},
      {u"Math.Tan(1.5707964)", Double(std::tan(static_cast<double>(1.5707964f)))},
      {u"Math.Lerp(" + nearLimit + u", 0, 2)", Double(-std::exp(709.0))},
  };
  // Every case must raise exactly its listed error, or, for the last three, return exactly the
  // listed finite number.
  ExpectExpressionCases(cases);
}

TEST_F(MathFunctionsTest, GeometryOfPointsAndAngles) {
  // Coincident points give pi/2 rather than an error, a point straight below (0, -5) gives -pi/2,
  // and DirectionDiff(3, -3) is the short way round: a raw gap of 6 becomes 2*pi - 6.
  // DirectionPointY(10, 0, 5) stays 10 because the sine of angle 0 is zero. The Geography prefix
  // works as well as Geometry.
  ExpectExpressionCases({
      {u"Geometry.Distance(0, 0, 0, 3, 4, 12)", Double(13)},
      {u"Geography.Distance(1, 1, 1, 1, 1, 1)", Double(0)},
      {u"Geometry.Direction(0, 0, 0, 0)", Single(kPiOver2)},
      {u"Geometry.Direction(0, 0, -1, 0)", Single(kPi)},
      {u"Geography.Direction(0, 0, 0, -5)", Single(-kPiOver2)},
      {u"Geometry.DirectionDiff(\"left\", \"right\")", Single(kPi)},
      {u"Geometry.DirectionDiff(3, -3)", Single(kTwoPi - 6.0f)},
      {u"Geometry.IfDirection(\"left\", \"up\", \"down\")", Long(0)},
      {u"Geometry.IfDirection(\"left\", \"down\", \"up\")", Long(1)},
      {u"Geometry.IfDirection(\"down\", \"down\", \"up\")", Long(0)},
      {u"Geometry.IfDirection(\"up\", \"up\", \"down\")", Long(1)},
      {u"Geometry.Opposite(0)", Single(-kPi)},
      {u"Geometry.Clockwise(3, 1)", Single(WrapAngle(4.0f))},
      {u"Geometry.CounterClockwise(-3, 1)", Single(WrapAngle(-4.0f))},
      {u"Geometry.DirectionPointX(10, 0, 5)", Double(15)},
      {u"Geometry.DirectionPointY(10, 0, 5)", Double(10)},
  });
}

TEST_F(MathFunctionsTest, RandomPicksStayInTheirRanges) {
  std::set<std::int32_t> faces;
  // In 300 draws of a die every face must turn up, which checks both ends of the inclusive range 1
  // to 6.
  for (const Variant& v : Draws(u"Math.Random(1, 6)", 300)) {
    ASSERT_EQ(v.Type(), kVarLong);
    faces.insert(v.AsLong());
  }
  EXPECT_EQ(faces, (std::set<std::int32_t>{1, 2, 3, 4, 5, 6}));
  // The plain Random name without the Math prefix is accepted, and a one-value range always
  // returns that value.
  for (const Variant& v : Draws(u"Random(4, 4)", 5)) EXPECT_EQ(v, Long(4));
  // The first argument after the range is the excluded outcome; with 1 to 3 excluding 2, only 1
  // and 3 may come back.
  for (const Variant& v : Draws(u"Math.RandomDifferent(1, 3, 2)", 100)) EXPECT_NE(v, Long(2));
  // When the range holds only the excluded value, the pick still returns it instead of looping
  // forever.
  for (const Variant& v : Draws(u"Math.RandomDifferent(4, 4, 4)", 5)) EXPECT_EQ(v, Long(4));
  // Weights are numbered from one: only the third weight is non-zero, so every pick is 3.
  for (const Variant& v : Draws(u"Math.RandomWeights(0, 0, 5)", 50)) EXPECT_EQ(v, Long(3));
  // With all weights zero there is nothing to pick and the result is 0.
  for (const Variant& v : Draws(u"Math.RandomWeights(0, 0, 0)", 5)) EXPECT_EQ(v, Long(0));
  // The weights may also come as one collection; here the second weight alone is non-zero.
  for (const Variant& v : Draws(u"Math.RandomWeights(Collection.Make(0, 2))", 5)) EXPECT_EQ(v, Long(2));
  // For the Different form the first argument is the excluded outcome and the rest are the
  // weights, so outcome 2 never comes back.
  for (const Variant& v : Draws(u"Math.RandomWeightsDifferent(2, 1, 1, 1)", 100)) EXPECT_NE(v, Long(2));
  // The only weighted outcome, 1, is also the excluded one, so each pick ends with it.
  for (const Variant& v : Draws(u"Math.RandomWeightsDifferent(1, 5)", 5)) EXPECT_EQ(v, Long(1));
  for (const Variant& v : Draws(u"Math.RandomPossibilities(\"a\", \"b\")", 50)) {
    EXPECT_TRUE(v == Variant::Text(u"a") || v == Variant::Text(u"b"));
  }
  for (const Variant& v : Draws(u"Math.RandomDecimal(2, 3)", 50)) {
    EXPECT_GE(v.AsDouble(), 2.0);
    EXPECT_LT(v.AsDouble(), 3.0);
  }
  // The interval is half-open: -1 may come back but 1 never does.
  for (const Variant& v : Draws(u"Math.RandomSymmetric()", 50)) {
    EXPECT_GE(v.AsSingle(), -1.0f);
    EXPECT_LT(v.AsSingle(), 1.0f);
  }
  for (const Variant& v : Draws(u"Math.RandomDirection()", 50)) {
    EXPECT_GE(v.AsSingle(), -kPi);
    EXPECT_LT(v.AsSingle(), kPi);
  }
  // A range from down to up passes through west and may go beyond pi.
  float highest = 0;
  // From down (pi/2) to up (3*pi/2) the values are not wrapped into -pi to pi; the small margin on
  // the top bound allows for Single rounding.
  for (const Variant& v : Draws(u"Math.RandomDirectionRange(\"down\", \"up\")", 200)) {
    EXPECT_GE(v.AsSingle(), kPiOver2);
    EXPECT_LT(v.AsSingle(), 3 * kPiOver2 + 1e-5f);
    highest = std::max(highest, v.AsSingle());
  }
  // At least one of 200 draws must exceed pi, proving the range passes through west rather than
  // through the short side.
  EXPECT_GT(highest, kPi);
  // A deviation of 10 around 100 keeps every draw between 90 and 110, ten percent either way,
  // inclusive.
  for (const Variant& v : Draws(u"Math.DeviateP(100, 10)", 50)) {
    EXPECT_GE(v.AsDouble(), 90.0);
    EXPECT_LE(v.AsDouble(), 110.0);
  }
}

// A pick whose every outcome is excluded ends after its draw limit with the last draw.
TEST_F(MathFunctionsTest, DifferentPicksWithOnlyTheExcludedOutcomeEnd) {
  // A reversed range 5 to 4 excluding 5, all-zero or single weights, and an empty collection of
  // possibilities each end without error; the empty collection yields an empty Variant.
  ExpectExpressionCases({
      {u"Math.RandomDifferent(5, 4, 5)", Long(5)},
      {u"Math.RandomWeightsDifferent(0, 0, 0)", Long(0)},
      {u"Math.RandomWeightsDifferent(1, 5, 0, 0)", Long(1)},
      {u"Math.RandomPossibilities(Collection.Make())", Variant()},
  });
}

}  // namespace
}  // namespace kiv::test
