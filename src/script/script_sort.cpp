// Sorting of collections and table lines by number or by text.
//
// Every element of the range is compared at least once by the quicksort, so
// the comparison would convert each of them anyway: the keys are made once,
// before the sort, and the quicksort runs over small key records carrying the
// element's first position. Its comparisons give the answers that comparing
// the elements themselves gives, so it makes the same swaps, and the elements
// are then moved to where their records ended. When a value has no key (a
// conversion raises), the elements are sorted the slow way instead, which
// raises at the comparison the game would meet it at, with the elements
// swapped so far left swapped.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/number_text.h"
#include "core/quick_sort.h"
#include "script/script_stack_access.h"
#include "script/script_text.h"
#include "script/script_value_ops.h"

namespace kiv {

namespace {

struct NumberKey {
  double key;
  std::int32_t from;  // the element's position in the range before the sort
};

struct TextKey {
  std::u16string_view key;  // into the texts made for the sort
  std::int32_t from;
};

// Sorts the records with the order the comparison of the elements gives.
template <typename Key>
void SortKeys(std::vector<Key>& keys, bool descending) {
  const auto at = [&keys](std::int32_t k) -> Key& { return keys[static_cast<std::size_t>(k)]; };
  const std::int32_t high = static_cast<std::int32_t>(keys.size()) - 1;
  if (descending) {
    QuickSortRange(0, high, at, [](const Key& a, const Key& b) { return a.key > b.key; });
  } else {
    QuickSortRange(0, high, at, [](const Key& a, const Key& b) { return a.key < b.key; });
  }
}

// Moves element low + keys[k].from to position low + k.
template <typename Key, typename At>
void Rearrange(const std::vector<Key>& keys, std::int32_t low, const At& at) {
  std::vector<Variant> moved;
  moved.reserve(keys.size());
  for (const Key& key : keys) moved.push_back(std::move(at(low + key.from)));
  for (std::size_t k = 0; k < moved.size(); ++k) at(low + static_cast<std::int32_t>(k)) = std::move(moved[k]);
}

// Sorts elements low..high (low < high) of the sequence at(k) gives.
template <typename At>
void SortRange(std::int32_t low, std::int32_t high, bool descending, bool numeric, const At& at) {
  const std::size_t count = static_cast<std::size_t>(high - low) + 1;
  try {
    if (numeric) {
      std::vector<NumberKey> keys(count);
      for (std::size_t k = 0; k < count; ++k) {
        const std::int32_t from = static_cast<std::int32_t>(k);
        keys[k] = NumberKey{ToNumber(at(low + from)), from};
      }
      SortKeys(keys, descending);
      Rearrange(keys, low, at);
    } else {
      std::vector<std::u16string> texts(count);
      for (std::size_t k = 0; k < count; ++k) texts[k] = TrimLowered(VarToText(at(low + static_cast<std::int32_t>(k))));
      std::vector<TextKey> keys(count);
      for (std::size_t k = 0; k < count; ++k) keys[k] = TextKey{texts[k], static_cast<std::int32_t>(k)};
      SortKeys(keys, descending);
      Rearrange(keys, low, at);
    }
    return;
  } catch (const KivError&) {
    // A value without a key: nothing was moved yet.
  }
  QuickSortRange(low, high, at, [descending, numeric](const Variant& a, const Variant& b) {
    return ScriptCompareForSort(a, b, descending, numeric);
  });
}

}  // namespace

bool ScriptCompareForSort(const Variant& p, const Variant& q, bool descending, bool numeric) {
  if (numeric) {
    const double a = ToNumber(p);
    const double b = ToNumber(q);
    return descending ? a > b : a < b;
  }
  const std::u16string a = TrimLowered(VarToText(p));
  const std::u16string b = TrimLowered(VarToText(q));
  return descending ? a > b : a < b;
}

void ScriptSortArray(std::vector<Variant>& elements, std::int32_t low, std::int32_t high, bool descending,
                     bool numeric) {
  if (low >= high) return;
  if (low < 0 || high >= static_cast<std::int32_t>(elements.size()))
    RaiseError(kErrIndex, "Subscript out of range");
  SortRange(low, high, descending, numeric,
            [&elements](std::int32_t i) -> Variant& { return elements[static_cast<std::size_t>(i)]; });
}

void ScriptSortArrayKeyed(ScriptTable3& table, std::int32_t dimension,
                          const std::array<std::int32_t, 3>& position, std::int32_t low, std::int32_t high,
                          bool descending, bool numeric) {
  if (dimension < 1 || dimension > 3) RaiseError(kErrIndex, "Subscript out of range");
  const std::array<std::int32_t, 3> cell{position[0] - 1, position[1] - 1, position[2] - 1};
  const std::size_t axis = static_cast<std::size_t>(dimension - 1);
  if (low >= high) return;
  const std::array<std::int32_t, 3> last{table.lastX, table.lastY, table.lastZ};
  for (std::size_t i = 0; i < 3; ++i) {
    const bool inside = i == axis ? (low >= 0 && high <= last[i]) : (cell[i] >= 0 && cell[i] <= last[i]);
    if (!inside) RaiseError(kErrIndex, "Subscript out of range");
  }
  SortRange(low, high, descending, numeric, [&table, cell, axis](std::int32_t i) -> Variant& {
    std::array<std::int32_t, 3> at = cell;
    at[axis] = i;
    return table.Cell(at[0], at[1], at[2]);
  });
}

}  // namespace kiv
