/*
 * Evaluates the script language's negation and binary operators on Variants, giving comparisons
 * and logic as Long 1 or 0. ScriptBinaryOperator first decides whether text operands are combined
 * as text or converted to Doubles. It then dispatches in three switches: concatenation and
 * comparisons, then arithmetic, then boolean logic. An operator code outside the accepted set
 * raises a data error. Text that is still text after the first switch raises rather than being
 * converted.
 */
#include "script/script_operators.h"

#include <string>

#include "core/error.h"
#include "core/number_text.h"
#include "script/project_options.h"
#include "script/script_text.h"
#include "script/script_value_ops.h"

namespace kiv {

namespace {

const char kOperatorError[] = "Operator error. Please report this problem, including the script itself.";

[[noreturn]] void RaiseScript(const std::string& message) { RaiseError(kErrData, message); }
[[noreturn]] void RaiseScript(const std::u16string& message) { RaiseError(kErrData, message); }

// Text of a value for concatenation: Null joins as nothing.
std::u16string JoinText(const Variant& value) {
  return value.Type() == kVarNull ? std::u16string() : VarToText(value);
}

Variant Truth(bool value) { return Variant::Long(value ? 1 : 0); }

}  // namespace

Variant ScriptNotOperator(const Variant& operand) {
  if (operand.IsText()) {
    if (!IsNumericValue(operand)) {
      RaiseScript(u"Negation operator does not work with this parameter: \"" + operand.AsText() + u"\".");
    }
    // Numeric text negates by its value: "0" gives 1 and "2.5" gives 0.
    return Truth(ToNumber(operand) == 0.0);
  }
  // Non-text operands negate by their boolean value.
  return Truth(!VarToBoolean(operand));
}

Variant ScriptBinaryOperator(char16_t op, const Variant& left, const Variant& right) {
  const Variant* a = &left;
  const Variant* b = &right;
  Variant numberA, numberB;
  // When set, the operands are combined as text rather than as numbers.
  bool text = false;
  const bool aText = left.IsText();
  const bool bText = right.IsText();
  // When both operands are numeric, a and b are redirected to Double copies, so "10" against 9
  // compares 10.0 with 9.0 and not as text.
  auto toNumbersOrText = [&] {
    if (IsNumericValue(left) && IsNumericValue(right)) {
      numberA = Variant::Double(ToNumber(left));
      numberB = Variant::Double(ToNumber(right));
      a = &numberA;
      b = &numberB;
    } else {
      text = true;
    }
  };
  // Loose matching only matters when at least one operand is text.
  const bool loose = (aText || bText) && ScriptLooseNameMatching();
  if (op == u'&') {
    text = true;
  } else if (op == u'=' || op == u'u') {
    // Two texts compare as text under strict matching. Under loose matching, or with only one
    // text, operands that are both numeric compare as numbers.
    if (aText && bText && !loose) {
      text = true;
    } else if (aText || bText) {
      toNumbersOrText();
    }
  } else if (aText || bText) {
    toNumbersOrText();
  }

  auto mathError = [&]() {
    RaiseScript(u"Mathematical operator does not work with these parameters: \"" + VarToTextLenient(left) +
                u"\" and/or \"" + VarToTextLenient(right) + u"\".");
  };
  auto compare = [&]() {
    // Operands that are not text compare through VarCompare.
    if (!text) return VarCompare(*a, *b);
    std::u16string p = JoinText(*a);
    std::u16string q = JoinText(*b);
    // Loose matching compares trimmed, lower-cased text.
    if (loose) {
      p = TrimLowered(p);
      q = TrimLowered(q);
    }
    const int c = p.compare(q);
    // The raw compare result is folded to -1, 0 or 1.
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  };
  switch (op) {
    case u'&':
      return Variant::Text(JoinText(*a) + JoinText(*b));
    case u'+':
      // With a non-numeric text operand, + concatenates instead of adding.
      if (text) return Variant::Text(JoinText(*a) + JoinText(*b));
      return VarAdd(*a, *b);
    case u'=':
      return Truth(compare() == 0);
    case u'u':
      return Truth(compare() != 0);
    case u'<':
      return Truth(compare() < 0);
    case u'>':
      return Truth(compare() > 0);
    case u'l':
      return Truth(compare() <= 0);
    case u'g':
      return Truth(compare() >= 0);
    case u'-':
    case u'*':
    case u'/':
    case u'\\':
    case u'M':
    case u'^':
    case u'A':
    case u'O':
    case u'X':
    case u'E':
    case u'I':
      break;
    default:
      RaiseScript(kOperatorError);
  }
  // Text reaching this point could not be converted, so arithmetic and logic on it raise.
  if (text) mathError();
  switch (op) {
    case u'-':
      return VarSub(*a, *b);
    case u'*':
      return VarMul(*a, *b);
    case u'/':
      return VarDiv(*a, *b);
    case u'\\':
      return VarIntDiv(*a, *b);
    case u'M':
      return VarMod(*a, *b);
    case u'^':
      return VarPow(*a, *b);
    default:
      break;
  }
  // Logic operators work on the booleans of both operands. 'I' is false only when p is true and q
  // is false.
  const bool p = VarToBoolean(*a);
  const bool q = VarToBoolean(*b);
  switch (op) {
    case u'A':
      return Truth(p && q);
    case u'O':
      return Truth(p || q);
    case u'X':
      return Truth(p != q);
    case u'E':
      return Truth(p == q);
    default:  // 'I'
      return Truth(!p || q);
  }
}

}  // namespace kiv
