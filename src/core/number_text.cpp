/*
 * Turns script values into numbers and numbers into display text: a lenient parser that reads
 * digits one by one, a stricter state machine that only tests whether a text is numeric, a
 * conversion to double for each type, and duration and money formatting. The formatters build
 * ASCII with fmt and widen it to UTF-16 at the end. The remaining functions split argument lists,
 * test for quoting and for a prefix or suffix, and build an event description.
 */
#include "core/number_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/error.h"
#include "platform/os/letter_case.h"

namespace kiv {
namespace {

// Longer fractions of a second than this are not shown; it keeps a script's
// decimal count from asking for a text of gigabytes.
constexpr std::int32_t kMaxDurationDecimals = 64;

// Only the space character counts as a blank, and an empty or all-space text gives an empty view.
std::u16string_view TrimBlanks(std::u16string_view text) {
  const auto first = text.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return {};
  const auto last = text.find_last_not_of(u' ');
  return text.substr(first, last - first + 1);
}

// Each byte becomes one UTF-16 unit, which is correct for the ASCII that the formatters here
// produce.
std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool IsWhiteSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\v' || c == u'\r' || c == u'\n' || c == u'\f';
}

// Whole seconds and the fraction digits of s milliseconds (the milliseconds
// within a minute), with exactly `decimals` digits, rounded half away from zero.
std::string FormatSecondsFixed(std::int32_t s, std::int32_t decimals) {
  const bool negative = s < 0;
  std::int64_t magnitude = negative ? -static_cast<std::int64_t>(s) : s;
  std::string text;
  // With three or more digits the exact milliseconds are shown and padded with zeros, so 1234 with
  // 5 decimals is "1.23400".
  if (decimals >= 3) {
    text = fmt::format("{}.{:03}", magnitude / 1000, magnitude % 1000);
    text.append(static_cast<std::size_t>(decimals - 3), '0');
  } else {
    std::int64_t unit = decimals == 1 ? 100 : 10;  // milliseconds per last digit
    std::int64_t scale = decimals == 1 ? 10 : 100;
    // Fewer digits round in whole units on the magnitude: 1250 with 1 decimal gives (1250+50)/100
    // = 13, shown "1.3", and 1235 with 2 gives 124, shown "1.24".
    const std::int64_t rounded = (magnitude + unit / 2) / unit;
    text = fmt::format("{}.{:0{}}", rounded / scale, rounded % scale, decimals);
  }
  return negative ? "-" + text : text;
}

// s / 1000 with as many fraction digits as it needs (at most three).
std::string FormatSecondsShortest(std::int32_t s) {
  std::string text = fmt::format("{}", s / 1000);
  std::int32_t fraction = s % 1000;
  if (fraction == 0) return text;
  // Truncating division leaves a negative remainder. -1500 gives a whole part of "-1" and a
  // fraction of 500, reading "-1.5", while -500 gives "0", so the sign is restored as "-0" and it
  // reads "-0.5".
  if (fraction < 0) {
    fraction = -fraction;
    if (s > -1000) text = "-0";  // the whole part lost its sign
  }
  std::string digits = fmt::format("{:03}", fraction);
  // The fraction is nonzero, so a digit is always found: 500 pads to "500" and trims to "5".
  digits.erase(digits.find_last_not_of('0') + 1);
  return text + "." + digits;
}

}  // namespace

Variant ParseNumber(std::u16string_view text) {
  text = TrimBlanks(text);
  std::int32_t whole = 0;
  double value = 0.0;
  std::int64_t fractionCounter = 0;  // 0: no point yet; else 1 + digits after the last point
  bool negative = false;
  bool seenDigit = false;  // also set by a point
  bool isFloat = false;
  for (const char16_t c : text) {
    // Any number of minus signs before the first digit or point make the value negative once, and
    // a minus after them ends the number.
    if (c == u'-') {
      if (seenDigit) break;
      negative = true;
    } else if (IsDigit(c)) {
      const int digit = c - u'0';
      seenDigit = true;
      value = value * 10.0 + digit;
      if (fractionCounter == 0) {
        // 214748364 followed by 8 or 9 would pass 2147483647, so the whole part stops growing and
        // the result becomes a Double from value; "2147483648" is a Double even when negated.
        if (whole > 214748364 || (whole == 214748364 && digit >= 8)) {
          isFloat = true;
        } else {
          whole = whole * 10 + digit;
        }
      } else {
        ++fractionCounter;
      }
    } else if (c == u'.') {
      isFloat = true;
      // A later point resets the count without touching value, so "1.2.3" collects 123 with one
      // digit after the last point, giving 12.3.
      fractionCounter = 1;
      seenDigit = true;
    } else {
      break;
    }
  }
  if (isFloat) {
    double result = value;
    // The counter is one more than the number of fraction digits, so "5." divides by 10^0 and
    // yields the Double 5.
    if (fractionCounter != 0) result = value / std::pow(10.0, static_cast<double>(fractionCounter - 1));
    return Variant::Double(negative ? -result : result);
  }
  return Variant::Long(negative ? -whole : whole);
}

Variant ParseFiniteNumber(std::u16string_view text) {
  Variant number = ParseNumber(text);
  // A Long cannot be out of range here; only a Double built from very long digit runs can be
  // infinite or NaN.
  if (number.Type() == kVarDouble && !std::isfinite(number.AsDouble())) RaiseError(kErrOverflow, "Overflow");
  return number;
}

bool IsNumericValue(const Variant& value) {
  switch (value.Type()) {
    case kVarInteger:
    case kVarLong:
    case kVarSingle:
    case kVarDouble:
    case kVarCurrency:
    case kVarDate:
    case kVarBoolean:
    case kVarDecimal:
    case kVarByte:
      return true;
    case kVarString:
      break;
    default:
      return false;
  }
  bool point = false, digit = false, minus = false, plus = false, exponent = false;
  for (const char16_t c : value.AsText()) {
    if (IsDigit(c)) {
      digit = true;
    } else if (c == u'-') {
      // A minus is allowed only at the start of the mantissa or right after the E, because the
      // exponent clears digit, minus and point: "-1.5e-3" passes and "1-2" fails.
      if (point || digit || minus || plus) return false;
      minus = true;
    } else if (c == u'.') {
      if (point || exponent) return false;
      point = true;
    } else if (c == u'E' || c == u'e') {
      // An exponent needs digits before it and, since digit is cleared, digits after it as well,
      // so "1E" and "E5" are false.
      if (!digit || exponent) return false;
      exponent = true;
      digit = minus = point = false;
    } else if (c == u'+') {
      // A plus is accepted only directly after the E, never in front of the mantissa.
      if (!exponent || digit || minus || plus) return false;
      plus = true;
    } else if (IsWhiteSpace(c)) {
      // White space may only come before the number.
      if (point || digit || exponent || minus) return false;
    } else {
      return false;
    }
  }
  return digit;
}

double ToNumber(const Variant& value) {
  switch (value.Type()) {
    case kVarInteger:
      return value.AsInteger();
    case kVarLong:
      return value.AsLong();
    case kVarSingle:
      return value.AsSingle();
    case kVarDouble:
    case kVarDate:
    case kVarDecimal:  // a decimal is held as its 64-bit float value
      return value.AsDouble();
    case kVarCurrency:
      // Currency is held as a count of ten-thousandths, so 12345 is 1.2345.
      return static_cast<double>(value.CurrencyScaledValue()) / 10000.0;
    case kVarBoolean:
      return value.AsBoolean() ? -1.0 : 0.0;
    case kVarByte:
      return value.AsByte();
    case kVarString: {
      const Variant number = ParseFiniteNumber(value.AsText());
      return number.Type() == kVarLong ? number.AsLong() : number.AsDouble();
    }
    default:
      RaiseError(kErrData, "Unsupported data-type to convert number.");
  }
}

std::u16string FormatDuration(std::int32_t ms, std::int32_t minFields, std::int32_t decimals) {
  // These are the milliseconds within the current minute; hours and minutes are taken from ms
  // itself.
  const std::int32_t s = ms % 60000;
  std::string text;
  if (minFields > 0 || ms > 59999) {
    // Example: 3723500 ms with minFields 0 and 1 decimal has 1 hour, giving "01:02:", then the
    // 3500 ms within the minute add "03.5", for "01:02:03.5". Hours are not wrapped at 24.
    if (minFields > 2 || ms / 3600000 > 0) {
      text = fmt::format("{:02}:{:02}:", ms / 3600000, (ms / 60000) % 60);
    } else if (minFields > 1 || ms / 60000 > 0) {
      text = fmt::format("{:02}:", ms / 60000);
    }
    // When any field is asked for or a minute has passed, seconds get two digits even without a
    // minute field before them: 5000 ms with minFields 1 is "05".
    if (s / 1000 < 10) text += '0';
  }
  if (decimals == 0) {
    // Without decimals the seconds are truncated, not rounded.
    text += fmt::format("{}", s / 1000);
  } else if (decimals < 0) {
    text += FormatSecondsShortest(s);
  } else {
    text += FormatSecondsFixed(s, std::min(decimals, kMaxDurationDecimals));
  }
  return Widen(text);
}

std::u16string FormatMoneyText(double amount) {
  // Currency: a 64-bit count of ten-thousandths, rounded half to even (the
  // default rounding mode of nearbyint).
  const double scaled = std::nearbyint(amount * 10000.0);
  // Both bounds are 2^63 in size and are excluded. A NaN fails both comparisons, so it also raises
  // Overflow.
  if (!(scaled > -9223372036854775808.0 && scaled < 9223372036854775808.0)) {
    RaiseError(kErrOverflow, "Overflow");
  }
  const bool negative = scaled < 0;
  // The sign is removed in double arithmetic before the cast, and the magnitude is below 2^63, so
  // it fits the unsigned type.
  const auto magnitude = static_cast<std::uint64_t>(negative ? -scaled : scaled);
  std::uint64_t whole = magnitude / 10000;
  const std::uint64_t tenThousandths = magnitude % 10000;
  std::uint64_t cents = tenThousandths / 100;
  const std::uint64_t rest = tenThousandths % 100;
  // Cents round half to even on the last two places: 2.125 scales to 21250, giving cents 12 with a
  // rest of 50, and 12 is even, so the text is "$2.12".
  if (rest > 50 || (rest == 50 && cents % 2 == 1)) ++cents;
  if (cents == 100) {  // 2.999 reads $3.00
    ++whole;
    cents = 0;
  }
  // An amount that rounds to nothing reads $0.00, without a sign.
  const bool showMinus = negative && (whole != 0 || cents != 0);
  return Widen(fmt::format("{}${}.{:02}", showMinus ? "-" : "", whole, cents));
}

std::vector<std::u16string> SplitArguments(std::u16string_view text) {
  std::vector<std::u16string> parts;
  std::size_t start = 0;
  bool inQuotes = false;
  std::int64_t depth = 0;
  // Walk the text followed by one closing comma.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const char16_t c = i < text.size() ? text[i] : u',';
    if (c == u'"') {
      inQuotes = !inQuotes;
    } else if (!inQuotes) {
      if (c == u'(') {
        ++depth;
      } else if (c == u')') {
        --depth;
      } else if (c == u',' && depth == 0) {
        // i equals the text size only at the added comma, so end never passes the text.
        const std::size_t end = std::min(i, text.size());
        parts.emplace_back(TrimBlanks(start < end ? text.substr(start, end - start) : std::u16string_view{}));
        // The next part starts two characters after the comma, skipping the expected space; a part
        // whose start lies past its comma is read as empty.
        start = i + 2;
      }
    }
  }
  // Unbalanced quotes or brackets leave the tail unsplit: it becomes the last
  // part (the whole text when no comma split it), so no argument is lost.
  if (inQuotes || depth != 0) {
    parts.emplace_back(TrimBlanks(start < text.size() ? text.substr(start) : std::u16string_view{}));
  }
  return parts;
}

bool IsQuotedString(std::u16string_view text) {
  std::u16string joined;
  joined.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A quote, colon, quote sequence is read as a single colon, so two quoted texts joined by it
    // count as one quoted text.
    if (text.substr(i, 3) == u"\":\"") {
      joined += u':';
      i += 2;
    } else {
      joined += text[i];
    }
  }
  // The first quote after the opening one must be the final character, so two quotes alone are
  // true, while a quote in the middle makes it false.
  return joined.size() >= 2 && joined.front() == u'"' && joined.back() == u'"' &&
         joined.find(u'"', 1) == joined.size() - 1;
}

bool StartsWithText(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && os::EqualIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithText(std::u16string_view text, std::u16string_view suffix) {
  return text.size() >= suffix.size() &&
         os::EqualIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

// This is a fixed text, the same on every system the program runs on.
std::u16string GetPlatformName() { return u"Windows"; }

std::u16string DescribeEventEntry(std::u16string_view eventName,
                                  const std::vector<std::u16string>& parameters, bool scriptTextEmpty,
                                  bool force) {
  if (scriptTextEmpty && !force) return {};
  std::u16string text(eventName);
  std::u16string joined;
  for (const auto& parameter : parameters) {
    // Empty parameters are left out: "Click" with "" and "1" gives "Click (1)", and with no
    // non-empty parameters the name stands alone.
    if (parameter.empty()) continue;
    if (!joined.empty()) joined += u", ";
    joined += parameter;
  }
  if (!joined.empty()) text += u" (" + joined + u")";
  return text;
}

}  // namespace kiv
