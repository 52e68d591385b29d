#pragma once
// What a value costs the interpreter's time slice, counted in statements.
// The interpreter reads the clock only after a budget of statements, which
// grows while statements run fast; a statement that copies, joins or compares
// a long text or a large collection is charged for that work too, so that
// statements turning slow after a fast stretch cannot run a whole budget unseen.
#include <cstdint>
#include <vector>

#include "core/variant.h"

namespace kiv {

// The most statements between two reads of the clock, however fast they ran.
inline constexpr std::int32_t kMaxClockInterval = 1 << 16;
// Characters of a text that cost about as much to copy as one fast statement.
inline constexpr std::int32_t kTextCharactersPerStatement = 64;

// The budget left after the work on the value; -1 once it is spent. Elements
// are counted only until the budget is spent, so the count never costs more
// than the work it stands for.
std::int32_t ChargedBudget(std::int32_t budget, const Variant& value);
std::int32_t ChargedBudget(std::int32_t budget, const std::vector<Variant>& elements);

// Charges the budget with the work on the value; a scalar costs nothing beyond
// its statement, and is told apart inline.
inline void ChargeSlice(std::int32_t& budget, const Variant& value) {
  if (value.IsText() || value.IsArray()) [[unlikely]]
    budget = ChargedBudget(budget, value);
}

}  // namespace kiv
