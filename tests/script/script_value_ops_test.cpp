/*
 * Table-driven tests of the script Variant arithmetic, comparison and conversion functions. Each
 * case runs a function on Variants and checks the exact result type and value, or catches KivError
 * and checks its number. Together they pin the widening of byte to integer to long to double on
 * overflow, and rounding half to even in integer division, mod and long conversion. They also fix
 * the text form of each type, negative zero included, and the range checks of the Single
 * conversion.
 */
#include "script/script_value_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "core/error.h"

namespace kiv {
namespace {

using BinaryOp = std::function<Variant(const Variant&, const Variant&)>;

// One row of the table: the operator, its two operands and either the expected Variant or, when
// error is not 0, the error number the call must raise.
struct BinaryCase {
  const char* name;
  BinaryOp op;
  Variant left;
  Variant right;
  Variant expected;  // ignored when error is set
  int error = 0;
};

Variant T(const char16_t* text) { return Variant::Text(text); }

// Each operator's type rules, one row per rule of script_value_ops.h.
TEST(ScriptValueOps, BinaryOperatorTypeRules) {
  const BinaryCase cases[] = {
      {"byte+byte stays byte", VarAdd, Variant::Byte(200), Variant::Byte(55), Variant::Byte(255)},
      {"byte overflow moves to integer", VarAdd, Variant::Byte(200), Variant::Byte(56),
       Variant::Integer(256)},
      {"integer overflow moves to long", VarAdd, Variant::Integer(32767), Variant::Integer(1),
       Variant::Long(32768)},
      {"long overflow moves to double", VarAdd, Variant::Long(2147483647), Variant::Long(1),
       Variant::Double(2147483648.0)},
      {"integer and long give long", VarAdd, Variant::Integer(2), Variant::Long(3), Variant::Long(5)},
      {"empty counts as integer 0", VarAdd, Variant(), Variant(), Variant::Integer(0)},
      {"boolean counts as integer", VarAdd, Variant::Boolean(true), Variant::Boolean(true),
       Variant::Integer(-2)},
      {"single with integer stays single", VarAdd, Variant::Single(1.5f), Variant::Integer(1),
       Variant::Single(2.5f)},
      {"single with long gives double", VarAdd, Variant::Single(1.5f), Variant::Long(1),
       Variant::Double(2.5)},
      {"double wins", VarMul, Variant::Double(0.5), Variant::Integer(3), Variant::Double(1.5)},
      {"currency with long stays currency", VarAdd, Variant::CurrencyScaled(15000), Variant::Long(2),
       Variant::CurrencyScaled(35000)},
      {"currency times currency", VarMul, Variant::CurrencyScaled(15000), Variant::CurrencyScaled(20000),
       Variant::CurrencyScaled(30000)},
      {"currency with double gives double", VarAdd, Variant::CurrencyScaled(15000), Variant::Double(1.0),
       Variant::Double(2.5)},
      {"date plus number stays date", VarAdd, Variant::Date(10.0), Variant::Long(2), Variant::Date(12.0)},
      {"date minus date gives double", VarSub, Variant::Date(10.0), Variant::Date(4.0), Variant::Double(6.0)},
      {"numeric text is read as double", VarSub, T(u"5"), Variant::Long(2), Variant::Double(3.0)},
      {"other text is a type mismatch", VarSub, T(u"x"), Variant::Long(2), Variant(), kErrTypeMismatch},
      {"null gives null", VarAdd, VarNull(), Variant::Long(2), VarNull()},
      {"array is a type mismatch", VarAdd, Variant::Array(kVarVariant, {}), Variant::Long(1), Variant(),
       kErrTypeMismatch},
      {"long divide gives double", VarDiv, Variant::Long(1), Variant::Long(4), Variant::Double(0.25)},
      {"integer divide gives single", VarDiv, Variant::Integer(1), Variant::Integer(4),
       Variant::Single(0.25f)},
      {"divide by zero", VarDiv, Variant::Long(1), Variant::Long(0), Variant(), kErrDivisionByZero},
      {"zero by zero overflows", VarDiv, Variant::Long(0), Variant::Long(0), Variant(), kErrOverflow},
      {"integer division truncates", VarIntDiv, Variant::Long(7), Variant::Long(2), Variant::Long(3)},
      {"integer division rounds 2.5 to 2", VarIntDiv, Variant::Double(2.5), Variant::Long(1),
       Variant::Long(2)},
      {"integer division rounds 3.5 to 4", VarIntDiv, Variant::Double(3.5), Variant::Long(1),
       Variant::Long(4)},
      {"integer division by a half rounded to 0", VarIntDiv, Variant::Long(5), Variant::Double(0.5),
       Variant(), kErrDivisionByZero},
      {"integer division of integers stays integer", VarIntDiv, Variant::Integer(9), Variant::Integer(2),
       Variant::Integer(4)},
      {"lowest integer by -1 moves to long", VarIntDiv, Variant::Integer(-32768), Variant::Integer(-1),
       Variant::Long(32768)},
      {"lowest long by -1 overflows", VarIntDiv, Variant::Long(-2147483647 - 1), Variant::Long(-1), Variant(),
       kErrOverflow},
      {"mod has the sign of the dividend", VarMod, Variant::Long(-7), Variant::Long(3), Variant::Long(-1)},
      {"mod rounds its operands half to even", VarMod, Variant::Double(6.5), Variant::Double(4.5),
       Variant::Long(2)},
      {"mod by zero", VarMod, Variant::Long(1), Variant::Long(0), Variant(), kErrDivisionByZero},
      {"power gives double", VarPow, Variant::Long(2), Variant::Long(10), Variant::Double(1024.0)},
      {"zero to a negative power", VarPow, Variant::Long(0), Variant::Long(-1), Variant(), kErrInvalidCall},
      {"negative base, fractional power", VarPow, Variant::Long(-8), Variant::Double(0.5), Variant(),
       kErrInvalidCall},
      {"infinite power overflows", VarPow, Variant::Long(10), Variant::Long(400), Variant(), kErrOverflow},
      {"double overflow", VarMul, Variant::Double(1e308), Variant::Double(10.0), Variant(), kErrOverflow},
  };
  // SCOPED_TRACE tags any failure with the case name. A call that returns when an error is
  // expected fails the test, and a KivError with another number fails the comparison.
  for (const BinaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.error != 0) {
      try {
        c.op(c.left, c.right);
        ADD_FAILURE() << "no error";
      } catch (const KivError& e) {
        EXPECT_EQ(e.Number(), c.error);
      }
    } else {
      EXPECT_EQ(c.op(c.left, c.right), c.expected);
    }
  }
}

// Byte has no negative values, so 3 becomes integer -3. True is -1, so its negation is 1. The
// lowest integer and the lowest long have no positive in their own type and widen to long and
// double.
TEST(ScriptValueOps, NegateTypeRules) {
  EXPECT_EQ(VarNeg(Variant::Byte(3)), Variant::Integer(-3));
  EXPECT_EQ(VarNeg(Variant::Boolean(true)), Variant::Integer(1));
  EXPECT_EQ(VarNeg(Variant()), Variant::Integer(0));
  EXPECT_EQ(VarNeg(Variant::Integer(-32768)), Variant::Long(32768));
  EXPECT_EQ(VarNeg(Variant::Long(-2147483647 - 1)), Variant::Double(2147483648.0));
  EXPECT_EQ(VarNeg(Variant::Single(1.5f)), Variant::Single(-1.5f));
  EXPECT_EQ(VarNeg(T(u"2")), Variant::Double(-2.0));
}

// Numbers compare by value across types, and empty equals 0. Numeric text is compared as a number,
// so "10" is above 9, while other text against a number raises KivError.
TEST(ScriptValueOps, CompareNumbersAndTexts) {
  EXPECT_EQ(VarCompare(Variant::Long(1), Variant::Double(1.0)), 0);
  EXPECT_EQ(VarCompare(Variant(), Variant::Long(0)), 0);
  EXPECT_EQ(VarCompare(T(u"B"), T(u"a")), -1);  // by character code
  EXPECT_EQ(VarCompare(T(u"10"), Variant::Long(9)), 1);
  EXPECT_THROW(VarCompare(T(u"x"), Variant::Long(9)), KivError);
}

// Doubles print with up to 15 significant digits and switch to E notation for very large or tiny
// sizes. Date 2.0 is 1/1/1900 and 0 is 12/30/1899. A date with no day part shows only its time,
// 0.75 being 6 PM, and a negative date's fraction is read by its size, so -0.25 is 6 AM.
TEST(ScriptValueOps, TextOfValues) {
  const std::pair<Variant, std::u16string> cases[] = {
      {Variant(), u""},
      {Variant::Boolean(true), u"True"},
      {Variant::Long(-12), u"-12"},
      {Variant::Double(0.5), u"0.5"},
      {Variant::Double(1.0 / 3.0), u"0.333333333333333"},
      {Variant::Double(1e20), u"1E+20"},
      {Variant::Double(123456789012345.0), u"123456789012345"},
      {Variant::Single(0.1f), u"0.1"},
      {Variant::CurrencyScaled(-15000), u"-1.5"},
      {Variant::CurrencyScaled(20000), u"2"},
      {Variant::Date(2.0), u"1/1/1900"},
      {Variant::Date(0.75), u"6:00:00 PM"},
      {Variant::Date(45000.5), u"3/15/2023 12:00:00 PM"},
      {VarErrorValue(11), u"Error 11"},
      // A negative zero has no sign to show; the negative values beside it keep theirs.
      {Variant::Double(-0.0), u"0"},
      {Variant::Single(-0.0f), u"0"},
      {Variant::FromRaw(kVarDecimal, 0, -0.0), u"0"},
      {Variant::Date(-0.0), u"12/30/1899"},
      {Variant::Date(-0.25), u"6:00:00 AM"},
      {Variant::Double(-0.5), u"-0.5"},
      {Variant::Double(-1e-300), u"-1E-300"},
      {Variant::Single(-1e-30f), u"-1E-30"},
      {Variant::CurrencyScaled(-1), u"-0.0001"},
  };
  // Strict and lenient text agree on every value above; only Null differs, raising in VarToText
  // and printing "Null" when lenient.
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(VarToText(value), text);
    EXPECT_EQ(VarToTextLenient(value), text);  // the form the developer tools' dumps show
  }
  EXPECT_THROW(VarToText(VarNull()), KivError);
  EXPECT_EQ(VarToTextLenient(VarNull()), u"Null");
}

// What the arithmetic gives as a negative zero stays that number: only its text drops the sign.
TEST(ScriptValueOps, NegativeZeroIsANumberEqualToZero) {
  // 0 × -1.5 and 0 / -4 give negative zeros, the second as a Single because / on integers gives
  // Single; negating 0.0 gives -0.0.
  const Variant products[] = {VarMul(Variant::Long(0), Variant::Double(-1.5)),
                              VarDiv(Variant::Integer(0), Variant::Integer(-4)),
                              VarNeg(Variant::Double(0.0))};
  // Each zero keeps its sign bit yet compares equal to 0 and to the text "0".
  for (const Variant& zero : products) {
    EXPECT_TRUE(zero.Type() == kVarDouble || zero.Type() == kVarSingle) << zero.Type();
    EXPECT_TRUE(std::signbit(VarToDouble(zero)));
    EXPECT_EQ(VarCompare(zero, Variant::Long(0)), 0);
    EXPECT_EQ(VarCompare(zero, T(u"0")), 0);
    EXPECT_EQ(VarToText(zero), u"0");
  }
}

// Halves go to the even neighbour: 0.5 to 0, 1.5 to 2, -2.5 to -2. 3e9 is past the largest long,
// 2147483647, and raises.
TEST(ScriptValueOps, LongConversionRoundsHalfToEven) {
  EXPECT_EQ(VarToLong(Variant::Double(0.5)), 0);
  EXPECT_EQ(VarToLong(Variant::Double(1.5)), 2);
  EXPECT_EQ(VarToLong(Variant::Double(-2.5)), -2);
  EXPECT_EQ(VarToLong(T(u"7")), 7);
  EXPECT_THROW(VarToLong(Variant::Double(3e9)), KivError);
  EXPECT_TRUE(VarToBoolean(T(u"TRUE")));
  EXPECT_FALSE(VarToBoolean(Variant()));
}

// Every Single field a script sets takes its value through VarToSingle: a
// value that is no Single number never reaches it.
TEST(ScriptValueOps, SingleConversionRefusesWhatIsNoSingleNumber) {
  // The largest float converts. Anything larger in size overflows, infinities included. NaN is an
  // invalid call. A 1 followed by 400 zeros also overflows as text.
  const float largest = std::numeric_limits<float>::max();
  const struct {
    const char* name;
    Variant value;
    int error;  // 0: converts
  } cases[] = {
      {"largest Single", Variant::Double(static_cast<double>(largest)), 0},
      {"beyond the Single range", Variant::Double(1e39), kErrOverflow},
      {"below the Single range", Variant::Double(-1e39), kErrOverflow},
      {"infinity", Variant::Double(std::numeric_limits<double>::infinity()), kErrOverflow},
      {"minus infinity", Variant::Double(-std::numeric_limits<double>::infinity()), kErrOverflow},
      {"Single infinity", Variant::Single(std::numeric_limits<float>::infinity()), kErrOverflow},
      {"NaN", Variant::Double(std::numeric_limits<double>::quiet_NaN()), kErrInvalidCall},
      {"Single NaN", Variant::Single(std::numeric_limits<float>::quiet_NaN()), kErrInvalidCall},
      {"text of 400 digits", T((u"1" + std::u16string(400, u'0')).c_str()), kErrOverflow},
  };
  // A conversion that returns must belong to a case expecting 0; the converted value is printed
  // when it does not.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      const float converted = VarToSingle(c.value);
      EXPECT_EQ(c.error, 0) << "converted to " << converted;
    } catch (const KivError& e) {
      EXPECT_EQ(e.Number(), c.error);
    }
  }
}

}  // namespace
}  // namespace kiv
