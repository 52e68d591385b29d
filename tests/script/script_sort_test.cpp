// Collection and table sorting against the element-by-element sort that games
// were sorted with first: the quicksort comparing the values themselves,
// converting both on every comparison. The sort is not stable, so lists full of
// values that compare equal but differ (5, "5", " 5 ", 5.0) show whether equal
// keys still end in the same places.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/number_text.h"
#include "core/quick_sort.h"
#include "script/script_stack_access.h"
#include "script/script_text.h"
#include "script/script_value_ops.h"
#include "support/error_message.h"

namespace kiv {
namespace {

using test::MessageOf;

// The first sort: each comparison converts both values.
bool ReferenceBefore(const Variant& p, const Variant& q, bool descending, bool numeric) {
  if (numeric) {
    const double a = ToNumber(p);
    const double b = ToNumber(q);
    return descending ? a > b : a < b;
  }
  const std::u16string a = TrimLowered(VarToText(p));
  const std::u16string b = TrimLowered(VarToText(q));
  return descending ? a > b : a < b;
}

template <typename At>
void ReferenceSort(std::int32_t low, std::int32_t high, bool descending, bool numeric, const At& at) {
  if (low >= high) return;
  QuickSortRange(low, high, at, [descending, numeric](const Variant& a, const Variant& b) {
    return ReferenceBefore(a, b, descending, numeric);
  });
}

void ReferenceSortArray(std::vector<Variant>& elements, std::int32_t low, std::int32_t high, bool descending,
                        bool numeric) {
  ReferenceSort(low, high, descending, numeric,
                [&elements](std::int32_t i) -> Variant& { return elements[static_cast<std::size_t>(i)]; });
}

std::u16string Utf16Digits(std::int32_t n) {
  const std::string text = std::to_string(n);
  return std::u16string(text.begin(), text.end());
}

// Values that both sorts convert to a number: few distinct numbers, many
// ways of writing each, so that most comparisons meet a tie.
Variant NumberValue(std::mt19937& random) {
  const std::int32_t n = static_cast<std::int32_t>(random() % 7) - 3;
  switch (random() % 9) {
    case 0:
      return Variant::Long(n);
    case 1:
      return Variant::Integer(static_cast<std::int16_t>(n));
    case 2:
      return Variant::Double(n);
    case 3:
      return Variant::Double(n + 0.5);
    case 4:
      return Variant::Single(static_cast<float>(n));
    case 5:
      return Variant::Text(Utf16Digits(n));
    case 6:
      return Variant::Text(u" " + Utf16Digits(n) + u".0 ");
    case 7:
      return Variant::Boolean(n < 0);
    default:
      return Variant::CurrencyScaled(n * 10000LL);
  }
}

// Values that both sorts turn into text: words differing in case and blanks
// around them, numbers, Booleans and Empty.
Variant TextValue(std::mt19937& random) {
  static const char16_t* const kWords[] = {u"apple", u"Apple", u" APPLE ", u"b", u"B ", u"", u"  ", u"10", u"9",
                                           u"ä", u"Ä", u"z"};
  switch (random() % 6) {
    case 0:
    case 1:
    case 2:
      return Variant::Text(kWords[random() % std::size(kWords)]);
    case 3:
      return Variant::Long(static_cast<std::int32_t>(random() % 12));
    case 4:
      return Variant::Boolean(random() % 2 == 0);
    default:
      return Variant();
  }
}

std::vector<Variant> RandomList(std::mt19937& random, std::size_t count, bool numeric) {
  std::vector<Variant> list;
  for (std::size_t i = 0; i < count; ++i) list.push_back(numeric ? NumberValue(random) : TextValue(random));
  return list;
}

TEST(ScriptSort, MixedListsWithTiesEndAsTheElementByElementSortLeftThem) {
  std::mt19937 random(20261212);
  for (const bool numeric : {true, false}) {
    for (const bool descending : {false, true}) {
      for (const std::size_t count : {2u, 3u, 5u, 16u, 100u, 1000u, 5000u}) {
        for (int round = 0; round < 4; ++round) {
          const std::vector<Variant> input = RandomList(random, count, numeric);
          std::vector<Variant> ours = input;
          std::vector<Variant> reference = input;
          const std::int32_t high = static_cast<std::int32_t>(count) - 1;
          ScriptSortArray(ours, 0, high, descending, numeric);
          ReferenceSortArray(reference, 0, high, descending, numeric);
          ASSERT_EQ(ours, reference) << "numeric " << numeric << ", descending " << descending << ", count "
                                     << count << ", round " << round;
        }
      }
    }
  }
}

TEST(ScriptSort, PartOfAListMovesOnlyThatPart) {
  std::mt19937 random(11);
  for (const bool numeric : {true, false}) {
    const std::vector<Variant> input = RandomList(random, 300, numeric);
    std::vector<Variant> ours = input;
    std::vector<Variant> reference = input;
    ScriptSortArray(ours, 40, 250, false, numeric);
    ReferenceSortArray(reference, 40, 250, false, numeric);
    EXPECT_EQ(ours, reference);
    EXPECT_EQ(std::vector<Variant>(ours.begin(), ours.begin() + 40),
              std::vector<Variant>(input.begin(), input.begin() + 40));
  }
}

// A value that does not convert fails the sort where the element-by-element
// sort failed, with the same message and the elements it had swapped by then.
TEST(ScriptSort, AValueWithoutANumberFailsAtTheSameComparison) {
  std::mt19937 random(5);
  const Variant unconvertible[] = {Variant(), VarNull(), Variant::Array(kVarVariant, {Variant::Long(1)})};
  for (const Variant& bad : unconvertible) {
    for (const bool numeric : {true, false}) {
      if (!numeric && bad.IsEmpty()) continue;  // Empty is the empty text
      std::vector<Variant> input = RandomList(random, 200, numeric);
      input[137] = bad;
      std::vector<Variant> ours = input;
      std::vector<Variant> reference = input;
      const std::string ourMessage = MessageOf([&] { ScriptSortArray(ours, 0, 199, false, numeric); });
      const std::string referenceMessage = MessageOf([&] { ReferenceSortArray(reference, 0, 199, false, numeric); });
      EXPECT_NE(referenceMessage, "no error");
      EXPECT_EQ(ourMessage, referenceMessage);
      EXPECT_EQ(ours, reference);
    }
  }
}

TEST(ScriptSort, TableLinesSortLikeTheElementByElementSort) {
  std::mt19937 random(3);
  for (const bool numeric : {true, false}) {
    for (const std::int32_t dimension : {1, 2, 3}) {
      ScriptTable3 table;
      table.Resize(39, 29, 19);
      for (std::int32_t x = 0; x <= 39; ++x) {
        for (std::int32_t y = 0; y <= 29; ++y) {
          for (std::int32_t z = 0; z <= 19; ++z)
            table.Cell(x, y, z) = numeric ? NumberValue(random) : TextValue(random);
        }
      }
      ScriptTable3 reference = table;
      const std::array<std::int32_t, 3> position{4, 7, 2};  // 1-based
      const std::int32_t high = dimension == 1 ? 39 : dimension == 2 ? 29 : 19;
      ScriptSortArrayKeyed(table, dimension, position, 0, high, true, numeric);
      ReferenceSort(0, high, true, numeric, [&reference, &position, dimension](std::int32_t i) -> Variant& {
        std::array<std::int32_t, 3> cell{position[0] - 1, position[1] - 1, position[2] - 1};
        cell[static_cast<std::size_t>(dimension - 1)] = i;
        return reference.Cell(cell[0], cell[1], cell[2]);
      });
      EXPECT_EQ(table.cells, reference.cells) << "numeric " << numeric << ", dimension " << dimension;
    }
  }
}

}  // namespace
}  // namespace kiv
