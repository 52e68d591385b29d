#pragma once
// What the sweeps over the fixed identifiers share: the argument lists every
// identifier is called with, and which errors count as reported.
#include <cstdint>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/variant.h"

namespace kiv::test {

inline constexpr std::int32_t kSweepCodeError = 586;
// An error of evaluated text, reported where it happened and passed on without a text.
inline constexpr int kSweepAlreadyReported = -2;

// A script error carries its message, except Error's own (the text it was
// given, empty without one) and one already reported (evaluated text); the
// run-time errors are those of a bad call, an overflow, a size limit, an
// index out of range, a division by zero and a type mismatch.
inline bool SweepAcceptedError(std::int32_t code, const KivError& error) {
  const int number = error.Number();
  if (number == kSweepAlreadyReported) return true;
  if (number == kErrData) return code == kSweepCodeError || std::string(error.what()).size() > 0;
  for (const int accepted : {5, 6, 7, 9, 11, 13}) {
    if (number == accepted) return true;
  }
  return false;
}

// The arguments of a call and the value an assignment gives: none, three
// texts, and numbers (which pass the converters and reach further): small,
// negative or zero, near the largest Long, and fractions beside one beyond
// every whole-number type.
struct SweepArguments {
  const char* label;
  std::vector<Variant> values;
  Variant assigned;
};

inline const std::vector<SweepArguments>& SweepArgumentLists() {
  static const std::vector<SweepArguments> lists = {
      {"()", {}, Variant::Text(u"a")},
      {"(a, b, c)", {Variant::Text(u"a"), Variant::Text(u"b"), Variant::Text(u"c")}, Variant::Text(u"a")},
      {"(1, 2, 3)", {Variant::Long(1), Variant::Long(2), Variant::Long(3)}, Variant::Long(1)},
      {"(-1, 0, -1)", {Variant::Long(-1), Variant::Long(0), Variant::Long(-1)}, Variant::Long(-1)},
      {"(2e9, 2e9, 2e9)", {Variant::Long(2000000000), Variant::Long(2000000000), Variant::Long(2000000000)},
       Variant::Long(2000000000)},
      {"(0.5, 1e300, -0.5)", {Variant::Double(0.5), Variant::Double(1e300), Variant::Double(-0.5)},
       Variant::Double(1e300)},
  };
  return lists;
}

}  // namespace kiv::test
