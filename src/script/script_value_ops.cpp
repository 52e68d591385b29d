/*
 * Implements the value operations described in the header. Each operation first classifies its
 * operands into a Num (class plus an integer or a float), returns Null when either is Null, then
 * picks the result type from the two classes. Results are built by the Make helpers, which widen
 * an integer that does not fit or raise 6 on an infinite or out-of-range float. The text
 * conversions format numbers, Currency and Date values by hand; VarToTextLenient wraps VarToText
 * for callers that must not fail.
 */
#include "script/script_value_ops.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/error.h"
#include "core/number_text.h"
#include "platform/os/letter_case.h"

namespace kiv {

namespace {

[[noreturn]] void RaiseOverflow() { RaiseError(kErrOverflow, "Overflow"); }
[[noreturn]] void RaiseDivisionByZero() { RaiseError(kErrDivisionByZero, "Division by zero"); }
[[noreturn]] void RaiseTypeMismatch() { RaiseError(kErrTypeMismatch, "Type mismatch"); }
[[noreturn]] void RaiseInvalidNull() { RaiseError(kErrInvalidNull, "Invalid use of Null"); }
[[noreturn]] void RaiseInvalidCall() { RaiseError(kErrInvalidCall, "Invalid procedure call or argument"); }

// Operand classes in rank order; Currency and Date stand apart.
enum class Cls { kByte, kInteger, kLong, kSingle, kDouble, kCurrency, kDate };

// A classified operand: integer classes and Currency use i, Single, Double and Date use d.
struct Num {
  Cls cls = Cls::kInteger;
  std::int64_t i = 0;  // integer family; Currency scaled by 10000
  double d = 0.0;      // Single, Double, Date
  // Set for Empty and Boolean operands, which are classed as Integer.
  bool fromEmptyOrBool = false;
};

bool IsIntFamily(Cls c) { return c == Cls::kByte || c == Cls::kInteger || c == Cls::kLong; }

double AsDouble(const Num& n) {
  if (IsIntFamily(n.cls)) return static_cast<double>(n.i);
  if (n.cls == Cls::kCurrency) return static_cast<double>(n.i) / 10000.0;
  return n.d;
}

// False for Null; raises 13 for values that are not numbers.
bool Classify(const Variant& v, Num& out) {
  switch (v.Type()) {
    case kVarEmpty:
      // Empty counts as Integer 0 in every operation.
      out = {Cls::kInteger, 0, 0.0, true};
      return true;
    case kVarNull:
      return false;
    case kVarBoolean:
      // True is -1 and False 0, both as Integer.
      out = {Cls::kInteger, v.AsBoolean() ? -1 : 0, 0.0, true};
      return true;
    case kVarByte:
      out = {Cls::kByte, v.AsByte(), 0.0, false};
      return true;
    case kVarInteger:
      out = {Cls::kInteger, v.AsInteger(), 0.0, false};
      return true;
    case kVarLong:
      out = {Cls::kLong, v.AsLong(), 0.0, false};
      return true;
    case kVarSingle:
      out = {Cls::kSingle, 0, v.AsSingle(), false};
      return true;
    case kVarDouble:
    case kVarDecimal:
      out = {Cls::kDouble, 0, v.AsDouble(), false};
      return true;
    case kVarCurrency:
      out = {Cls::kCurrency, v.CurrencyScaledValue(), 0.0, false};
      return true;
    case kVarDate:
      out = {Cls::kDate, 0, v.AsDouble(), false};
      return true;
    case kVarString:
      // A non-numeric text raises 13 here, before any operation looks at the other operand.
      if (!IsNumericValue(v)) RaiseTypeMismatch();
      out = {Cls::kDouble, 0, ToNumber(v), false};
      return true;
    default:
      RaiseTypeMismatch();
  }
}

// Both operands; False when either is Null. Each is classified, so a type
// mismatch in either raises even when the other is Null.
bool ClassifyBoth(const Variant& a, const Variant& b, Num& x, Num& y) {
  // Both calls run before the result is combined, so a text that is not numeric raises 13 even
  // when the other operand is Null.
  const bool xn = Classify(a, x);
  const bool yn = Classify(b, y);
  return xn && yn;
}

Variant MakeDouble(double x) {
  if (!std::isfinite(x)) RaiseOverflow();
  return Variant::Double(x);
}

// An integer result of the given class, moving up to a wider type when it does not fit.
Variant MakeInteger(Cls cls, std::int64_t x) {
  if (cls == Cls::kByte) {
    // For example Byte 200 + Byte 100 = 300 misses the Byte range and becomes Integer 300.
    if (x >= 0 && x <= 255) return Variant::Byte(static_cast<std::uint8_t>(x));
    cls = Cls::kInteger;
  }
  if (cls == Cls::kInteger) {
    if (x >= -32768 && x <= 32767) return Variant::Integer(static_cast<std::int16_t>(x));
    cls = Cls::kLong;
  }
  if (x >= std::numeric_limits<std::int32_t>::min() && x <= std::numeric_limits<std::int32_t>::max()) {
    return Variant::Long(static_cast<std::int32_t>(x));
  }
  // Only a result beyond the Long range reaches here, as Double.
  return Variant::Double(static_cast<double>(x));
}

Variant MakeSingleOrDouble(double x) {
  if (!std::isfinite(x)) RaiseOverflow();
  if (std::fabs(x) > FLT_MAX) return Variant::Double(x);
  return Variant::Single(static_cast<float>(x));
}

Variant MakeCurrency(long double scaled) {
  // The range test comes before the cast so that an out-of-range value raises 6 instead of being
  // converted; the rounding to a whole scaled unit follows the current rounding mode.
  if (!(scaled >= -9.2233720368547758e18L && scaled < 9.2233720368547758e18L)) RaiseOverflow();
  return Variant::CurrencyScaled(static_cast<std::int64_t>(std::nearbyintl(scaled)));
}

Variant MakeDate(double x) {
  if (!std::isfinite(x)) RaiseOverflow();
  return Variant::Date(x);
}

std::int64_t CurrencyScaled(const Num& n) {
  // Only called when neither operand is Single, Double or Date, so a non-Currency operand holds
  // its integer in i.
  return n.cls == Cls::kCurrency ? n.i : n.i * 10000;  // the other operand is of the integer family
}

enum class Op { kAdd, kSub, kMul };

Variant Arith(const Variant& a, const Variant& b, Op op) {
  Num x, y;
  if (!ClassifyBoth(a, b, x, y)) return VarNull();
  auto apply = [op](double p, double q) { return op == Op::kAdd ? p + q : op == Op::kSub ? p - q : p * q; };
  // Date is tested first, so Date with Currency also follows the Date rules.
  if (x.cls == Cls::kDate || y.cls == Cls::kDate) {
    const double r = apply(AsDouble(x), AsDouble(y));
    // Date * anything and Date - Date give Double; Date + number and Date - number give Date.
    if (op == Op::kMul || (op == Op::kSub && x.cls == Cls::kDate && y.cls == Cls::kDate))
      return MakeDouble(r);
    return MakeDate(r);
  }
  if (IsIntFamily(x.cls) && IsIntFamily(y.cls)) {
    // The Cls order puts Byte below Integer below Long, so the wider class wins.
    const Cls cls = x.cls > y.cls ? x.cls : y.cls;
    // The operands are at most Long, so even a product of two Longs (up to 2^62 in size) fits in
    // 64 bits before MakeInteger widens it.
    const std::int64_t r = op == Op::kAdd ? x.i + y.i : op == Op::kSub ? x.i - y.i : x.i * y.i;
    return MakeInteger(cls, r);
  }
  if (x.cls == Cls::kCurrency || y.cls == Cls::kCurrency) {
    const Num& other = x.cls == Cls::kCurrency ? y : x;
    if (other.cls == Cls::kSingle || other.cls == Cls::kDouble)
      return MakeDouble(apply(AsDouble(x), AsDouble(y)));
    // Both sides are scaled by 10000; an integer operand is scaled up to match.
    const long double p = static_cast<long double>(CurrencyScaled(x));
    const long double q = static_cast<long double>(CurrencyScaled(y));
    // The product of two scaled values carries 10000 twice, so it is divided once: Currency 1.5
    // (15000) times Integer 2 (20000) gives 30000, that is 3.
    if (op == Op::kMul) return MakeCurrency(p * q / 10000.0L);
    return MakeCurrency(op == Op::kAdd ? p + q : p - q);
  }
  const double r = apply(AsDouble(x), AsDouble(y));
  // Single results only from Single with Byte, Integer (so also Empty or Boolean) or Single; any
  // Long or Double operand makes it Double.
  const bool singleResult = (x.cls == Cls::kSingle || y.cls == Cls::kSingle) && x.cls != Cls::kDouble &&
                            y.cls != Cls::kDouble && x.cls != Cls::kLong && y.cls != Cls::kLong;
  return singleResult ? MakeSingleOrDouble(r) : MakeDouble(r);
}

// The classes whose quotient may be Single: Byte, Integer (which includes Empty and Boolean) and
// Single.
bool SingleClassOperand(const Num& n) {
  return n.cls == Cls::kByte || n.cls == Cls::kInteger || n.cls == Cls::kSingle;
}

// The integer operand of "\" and Mod, and the class it keeps.
Num IntegerOperand(const Num& n) {
  if (IsIntFamily(n.cls)) return n;
  // Currency is unscaled first; the value then goes through VarToLong, so 2.5 becomes 2, 3.5
  // becomes 4, and a value beyond the Long range raises 6.
  const double value = n.cls == Cls::kCurrency ? static_cast<double>(n.i) / 10000.0 : n.d;
  return {Cls::kLong, VarToLong(Variant::Double(value)), 0.0, false};
}

Variant IntegerDivision(const Variant& a, const Variant& b, bool modulo) {
  Num x, y;
  if (!ClassifyBoth(a, b, x, y)) return VarNull();
  x = IntegerOperand(x);
  y = IntegerOperand(y);
  if (y.i == 0) RaiseDivisionByZero();
  // C++ division truncates toward zero, so -7 Mod 2 is -1, carrying the dividend's sign.
  const std::int64_t r = modulo ? x.i % y.i : x.i / y.i;
  const Cls cls = x.cls > y.cls ? x.cls : y.cls;
  if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max())
    RaiseOverflow();
  return MakeInteger(cls, r);
}

// Widens each byte to one UTF-16 unit; every text passed here is plain ASCII from number
// formatting.
std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// General number text with the given significant digits, as "1.5", "1E+20", "1E-05".
// A negative zero (0 * -1.5, say) reads "0": it is a number equal to 0, and
// every text made of it (joins, text functions, the error log) shows it so.
std::u16string GeneralNumberText(double x, int digits) {
  // -0.0 compares equal to 0.0, so the assignment replaces a negative zero with a positive one
  // before formatting.
  if (x == 0.0) x = 0.0;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*G", digits, x);
  return Ascii(buffer);
}

std::u16string CurrencyText(std::int64_t scaled) {
  const bool negative = scaled < 0;
  const std::uint64_t magnitude =
      negative ? static_cast<std::uint64_t>(-(scaled + 1)) + 1 : static_cast<std::uint64_t>(scaled);
  std::string text = std::to_string(magnitude / 10000);
  std::uint64_t fraction = magnitude % 10000;
  if (fraction != 0) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04llu", static_cast<unsigned long long>(fraction));
    std::string part = digits;
    while (!part.empty() && part.back() == '0') part.pop_back();
    text += "." + part;
  }
  return Ascii(negative ? "-" + text : text);
}

// Civil date of a count of days since 1970-01-01.
void CivilFromDays(std::int64_t z, std::int64_t& year, unsigned& month, unsigned& day) {
  // The day count is shifted so that years begin in March and counting eras of 146097 days (400
  // years) start at zero, which places the leap day at the end of each year.
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  year = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = doy - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  // Months counted from March make January and February belong to the next civil year.
  if (month <= 2) ++year;
}

// A date value counts days from 1899-12-30; the fraction is the time of day,
// taken without its sign for days before that.
std::u16string DateText(double value) {
  if (!std::isfinite(value) || std::fabs(value) > 3.0e6) RaiseOverflow();
  const double dayPart = std::trunc(value);
  // The time of day is taken without the sign, so -1.5 shows as the day before the base date at
  // 12:00:00 PM.
  const double timePart = std::fabs(value - dayPart);
  std::string text;
  // A value with no day part and some time shows only the time: 0.5 gives "12:00:00 PM", while 0
  // gives the date "12/30/1899".
  if (dayPart != 0.0 || timePart == 0.0) {
    std::int64_t year = 0;
    unsigned month = 0, day = 0;
    // Moves the count from the 1899-12-30 base to the 1970-01-01 base that CivilFromDays takes:
    // 25569.5 gives 1/1/1970 12:00:00 PM.
    CivilFromDays(static_cast<std::int64_t>(dayPart) - 25569, year, month, day);
    text = std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year);
  }
  if (timePart != 0.0) {
    std::int64_t seconds = static_cast<std::int64_t>(std::nearbyint(timePart * 86400.0));
    // Rounding may reach a full day for a fraction just below 1; it is held at the last second of
    // the day.
    if (seconds >= 86400) seconds = 86399;
    const std::int64_t hour = seconds / 3600;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld %s",
                  static_cast<long long>(hour % 12 == 0 ? 12 : hour % 12),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60),
                  hour < 12 ? "AM" : "PM");
    if (!text.empty()) text += " ";
    text += buffer;
  }
  return Ascii(text);
}

}  // namespace

Variant VarAdd(const Variant& a, const Variant& b) { return Arith(a, b, Op::kAdd); }
Variant VarSub(const Variant& a, const Variant& b) { return Arith(a, b, Op::kSub); }
Variant VarMul(const Variant& a, const Variant& b) { return Arith(a, b, Op::kMul); }

Variant VarDiv(const Variant& a, const Variant& b) {
  Num x, y;
  if (!ClassifyBoth(a, b, x, y)) return VarNull();
  const double p = AsDouble(x);
  const double q = AsDouble(y);
  if (q == 0.0) {
    // 0 / 0 raises 6 and any other number over zero raises 11.
    if (p == 0.0) RaiseOverflow();
    RaiseDivisionByZero();
  }
  // Byte 1 / Integer 3 gives Single; Long 1 / Integer 3 gives Double.
  if (SingleClassOperand(x) && SingleClassOperand(y)) return MakeSingleOrDouble(p / q);
  return MakeDouble(p / q);
}

Variant VarIntDiv(const Variant& a, const Variant& b) { return IntegerDivision(a, b, false); }
Variant VarMod(const Variant& a, const Variant& b) { return IntegerDivision(a, b, true); }

Variant VarPow(const Variant& a, const Variant& b) {
  Num x, y;
  if (!ClassifyBoth(a, b, x, y)) return VarNull();
  const double p = AsDouble(x);
  const double q = AsDouble(y);
  // These two cases would give an infinity or NaN from pow, so they raise 5 first; an infinite
  // result of other bases raises 6 in MakeDouble.
  if (p == 0.0 && q < 0.0) RaiseInvalidCall();
  if (p < 0.0 && q != std::trunc(q)) RaiseInvalidCall();
  return MakeDouble(std::pow(p, q));
}

Variant VarNeg(const Variant& a) {
  Num x;
  if (!Classify(a, x)) return VarNull();
  switch (x.cls) {
    case Cls::kByte:
      // A negated Byte is made as Integer, since -1 to -255 do not fit a Byte.
      return MakeInteger(Cls::kInteger, -x.i);
    case Cls::kInteger:
    case Cls::kLong:
      // MakeInteger widens -(-32768) to Long and -(-2147483648) to Double.
      return MakeInteger(x.cls, -x.i);
    case Cls::kSingle:
      return Variant::Single(static_cast<float>(-x.d));
    case Cls::kDouble:
      return Variant::Double(-x.d);
    case Cls::kCurrency:
      // The lowest scaled value has no positive counterpart in int64.
      if (x.i == std::numeric_limits<std::int64_t>::min()) RaiseOverflow();
      return Variant::CurrencyScaled(-x.i);
    case Cls::kDate:
      return Variant::Date(-x.d);
  }
  return Variant();
}

int VarCompare(const Variant& a, const Variant& b) {
  if (a.Type() == kVarNull || b.Type() == kVarNull) RaiseInvalidNull();
  // Two texts compare by UTF-16 code unit, with no letter-case folding.
  if (a.IsText() && b.IsText()) {
    const int c = a.AsText().compare(b.AsText());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  Num x, y;
  // A non-numeric text, an array or an object raises 13 here; Null was already refused above.
  Classify(a, x);
  Classify(b, y);
  if (x.cls == Cls::kCurrency && y.cls == Cls::kCurrency) return x.i < y.i ? -1 : x.i > y.i ? 1 : 0;
  // Integer classes compare exactly in int64; mixed classes compare as doubles below.
  if (IsIntFamily(x.cls) && IsIntFamily(y.cls)) return x.i < y.i ? -1 : x.i > y.i ? 1 : 0;
  const double p = AsDouble(x);
  const double q = AsDouble(y);
  return p < q ? -1 : p > q ? 1 : 0;
}

std::u16string VarToText(const Variant& value) {
  switch (value.Type()) {
    case kVarEmpty:
      return std::u16string();
    case kVarNull:
      RaiseInvalidNull();
    case kVarString:
      return value.AsText();
    case kVarBoolean:
      return value.AsBoolean() ? u"True" : u"False";
    case kVarByte:
      return Ascii(std::to_string(value.AsByte()));
    case kVarInteger:
      return Ascii(std::to_string(value.AsInteger()));
    case kVarLong:
      return Ascii(std::to_string(value.AsLong()));
    case kVarSingle:
      return GeneralNumberText(value.AsSingle(), 7);
    case kVarDouble:
    case kVarDecimal:
      return GeneralNumberText(value.AsDouble(), 15);
    case kVarCurrency:
      return CurrencyText(value.CurrencyScaledValue());
    case kVarDate:
      return DateText(value.AsDouble());
    case kVarError:
      return Ascii("Error " + std::to_string(value.RawInt()));
    default:
      RaiseTypeMismatch();
  }
}

std::u16string VarToTextLenient(const Variant& value) {
  // Null and arrays are named before VarToText runs, since it would raise on them.
  if (value.Type() == kVarNull) return u"Null";
  if (value.IsArray()) return u"Array";
  try {
    return VarToText(value);
  } catch (const KivError&) {
    return u"?";
  }
}

double VarToDouble(const Variant& value) {
  Num x;
  if (!Classify(value, x)) RaiseInvalidNull();
  return AsDouble(x);
}

float NumberToSingle(double number) {
  if (std::isnan(number)) RaiseInvalidCall();
  // The negated test also rejects an infinity, which fails the comparison.
  if (!(std::fabs(number) <= static_cast<double>(FLT_MAX))) RaiseOverflow();
  return static_cast<float>(number);
}

float VarToSingle(const Variant& value) { return NumberToSingle(VarToDouble(value)); }

std::int32_t VarToLong(const Variant& value) {
  Num x;
  if (!Classify(value, x)) RaiseInvalidNull();
  // Byte, Integer and Long values, and Empty or Boolean, always fit 32 bits.
  if (IsIntFamily(x.cls)) return static_cast<std::int32_t>(x.i);
  const double rounded = std::nearbyint(AsDouble(x));  // the default rounding mode: half to even
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) RaiseOverflow();
  return static_cast<std::int32_t>(rounded);
}

bool VarToBoolean(const Variant& value) {
  if (value.IsText()) {
    // Only "true" and "false" in any letter case are read as words; any other text must be
    // numeric, as "0" or "2.5".
    if (os::EqualIgnoringCase(value.AsText(), u"true")) return true;
    if (os::EqualIgnoringCase(value.AsText(), u"false")) return false;
  }
  return VarToDouble(value) != 0.0;
}

}  // namespace kiv
