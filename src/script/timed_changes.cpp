/*
 * Keeps the list of property changes that run over a duration. ScriptStartTimedChange drops any
 * running change of the same property, target and arguments, reads the property's present value
 * through the command dispatcher, and queues a TimedChange from that value to the requested one;
 * it reads the arguments from the running frame's stack, so it must be called while that command's
 * arguments are there. Angle properties are set to turn the short way round and colors are marked
 * for color blending. TimedChangeValue gives the value at a fraction of the way from start to end.
 */
#include "script/timed_changes.h"

#include <array>
#include <cmath>
#include <string_view>

#include "core/angles.h"
#include "core/error.h"
#include "core/number_text.h"
#include "core/text_encoding.h"
#include "data/fixed_identifiers.h"
#include "mathkiv/colors.h"
#include "script/script_dispatch.h"
#include "script/script_stack_access.h"
#include "script/script_value_ops.h"

namespace kiv {

// The changes in the order they were started; a start first removes the running change that
// Matches the same command, target and arguments, so there is at most one per combination.
std::vector<TimedChange> timedChanges;

namespace {

// The symbol numbers of fixed names; the fixed table never changes.
template <std::size_t N>
std::array<std::int32_t, N> FixedSymbols(const std::array<std::string_view, N>& names) {
  std::array<std::int32_t, N> symbols{};
  for (std::size_t i = 0; i < N; ++i) {
    for (std::int32_t number = 1; number <= kFixedIdentifierCount; ++number) {
      // Each name is compared with every fixed identifier; a name that is found nowhere keeps 0.
      if (FixedIdentifierName(number) == names[i]) symbols[i] = number;
    }
  }
  return symbols;
}

template <std::size_t N>
bool Contains(const std::array<std::int32_t, N>& symbols, std::int32_t code) {
  for (const std::int32_t symbol : symbols) {
    if (symbol == code) return true;
  }
  return false;
}

bool IsColorProperty(std::int32_t code, std::int32_t targetKind) {
  // Built once on first call, as the table of fixed names does not change.
  static const auto symbols = FixedSymbols<9>({"Color", "Color2", "ShadowColor", "Specular", "Tint", "Color1",
                                               "BackgroundColor1", "BackgroundColor2", "FogColor"});
  return targetKind >= kValueFirstObject && Contains(symbols, code);
}

bool IsAngleProperty(std::int32_t code, std::int32_t targetKind) {
  static const auto objectSymbols = FixedSymbols<7>(
      {"Direction", "DirectionAngle", "DirectionAngleY", "Rotation", "Angle", "Orbit", "Roll"});
  static const auto screenSymbols = FixedSymbols<3>({"Screen.Angle", "Screen.Orbit", "Screen.Roll"});
  // Targets below kValueFirstObject are screen properties, which have their own names for the same
  // angles.
  return targetKind >= kValueFirstObject ? Contains(objectSymbols, code) : Contains(screenSymbols, code);
}

bool IsPlainNumber(const Variant& value) {
  return !value.IsArray() && !value.IsText() && value.Type() != kVarNull && value.Type() != kVarError &&
         IsNumericValue(value);
}

// Stored values and arguments compare equal when identical, or when both are
// plain numbers of the same value.
bool SameValue(const Variant& a, const Variant& b) {
  if (a == b) return true;
  // Lets Integer 5 and Double 5 count as the same target or argument.
  return IsPlainNumber(a) && IsPlainNumber(b) && ToNumber(a) == ToNumber(b);
}

// An argument as a timed change keeps it: a variable reference becomes a plain value.
ScriptValue StoredArgument(std::int32_t i) {
  const std::int32_t kind = ScriptGetArgumentKind(i);
  // The variable's value is read now and stored with map index 0, so a later change of that
  // variable does not change which property the entry refers to.
  return ScriptValue{kind == kValueVariable ? kValuePlain : kind, ScriptGetArgument(i),
                     kind == kValueVariable ? 0 : ScriptGetArgumentMapIndex(i)};
}

bool Matches(const TimedChange& change, std::int32_t code, const ScriptValue& target, std::int32_t argumentUpper) {
  if (change.code != code || change.target.kind != target.kind || change.target.mapIndex != target.mapIndex ||
      change.argumentUpper != argumentUpper || !SameValue(change.target.value, target.value)) {
    return false;
  }
  for (std::int32_t i = 0; i <= argumentUpper; ++i) {
    // An entry with fewer stored arguments than the current call does not match.
    if (static_cast<std::size_t>(i) >= change.arguments.size()) return false;
    const ScriptValue current = StoredArgument(i);
    const ScriptValue& stored = change.arguments[static_cast<std::size_t>(i)];
    if (stored.kind != current.kind || stored.mapIndex != current.mapIndex ||
        !SameValue(stored.value, current.value)) {
      return false;
    }
  }
  return true;
}

// Whether the property already holds the value.
bool Reached(const Variant& current, const Variant& value) {
  if (SameValue(current, value)) return true;
  // Arrays and Null are never reached by comparison; VarCompare would raise on Null.
  if (current.IsArray() || value.IsArray() || current.Type() == kVarNull || value.Type() == kVarNull) return false;
  try {
    return VarCompare(current, value) == 0;
  } catch (const KivError&) {
    return false;  // values that cannot be compared differ
  }
}

std::uint32_t ColorBits(const Variant& value) {
  // Rounds to an integer and keeps its low 32 bits, so -1 becomes 0xFFFFFFFF.
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::llround(ToNumber(value))));
}

}  // namespace

bool ScriptStartTimedChange(std::int32_t code, const ScriptValue& target, std::int32_t argumentUpper,
                            const Variant& value, std::int32_t duration) {
  for (std::size_t i = 0; i < timedChanges.size(); ++i) {
    if (Matches(timedChanges[i], code, target, argumentUpper)) {
      // At most one entry can match, so the search stops at the first.
      timedChanges.erase(timedChanges.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  // A zero duration only cancels the running change and returns False, leaving the set to the
  // caller.
  if (duration == 0) return false;
  if (value.IsArray()) RaiseError(kErrData, "Duration cannot be used with a collection.");
  if (value.IsEmpty() || !IsNumericValue(value)) {
    RaiseError(kErrData, u"Duration cannot be used with text (\"" + VarToTextLenient(value) + u"\").");
  }

  ScriptValue object = target;
  ScriptValue current;
  // Reads the property's present value into current through the same command that sets it, in read
  // mode, on a copy of the target.
  ScriptCallCommand(code, object, argumentUpper, current, kModeRead, Variant(), false);
  // A property already at the value needs no change, though the request still counts as handled.
  if (Reached(current.value, value)) return true;

  TimedChange change;
  change.code = code;
  change.target = target;
  change.argumentUpper = argumentUpper;
  for (std::int32_t i = 0; i <= argumentUpper; ++i) change.arguments.push_back(StoredArgument(i));
  change.start = current.value;
  change.end = value;
  change.duration = duration;
  change.interpolation = IsColorProperty(code, target.kind) ? kInterpolateColor : kInterpolateNumber;
  if (IsAngleProperty(code, target.kind)) {
    float start = WrapAngle(NumberToSingle(ToNumber(change.start)));
    float end = WrapAngle(NumberToSingle(ToNumber(change.end)));
    // Turn the short way round.
    if (std::fabs(end - start) > kPi) {
      // The smaller angle is raised by 2π: wrapped values 0.5 and 6.0 become 6.78 and 6.0, a turn
      // of 0.78 instead of 5.5.
      if (start < end) {
        start += kTwoPi;
      } else {
        end += kTwoPi;
      }
    }
    change.start = Variant::Single(start);
    change.end = Variant::Single(end);
  }
  timedChanges.push_back(std::move(change));
  return true;
}

Variant TimedChangeValue(const TimedChange& change, float fraction) {
  if (change.interpolation == kInterpolateColor) {
    // Colors blend through their bits and come back as a Long, not as a weighted sum of the two
    // numbers.
    return Variant::Long(
        static_cast<std::int32_t>(ColorLerp(ColorBits(change.start), ColorBits(change.end), fraction)));
  }
  // start * (1 - fraction) + end * fraction through the value operations, so the type follows
  // their rules: an Integer start times a Single gives a Single, and fraction 0 or 1 gives start
  // or end.
  return VarAdd(VarMul(change.start, Variant::Single(1.0f - fraction)), VarMul(change.end, Variant::Single(fraction)));
}

}  // namespace kiv
