#include "script/slice_charge.h"

namespace kiv {

namespace {

void Charge(const Variant& value, std::int64_t& left);

// An element costs a statement and what it holds; counting stops once left is
// 0 or less.
void ChargeElements(const std::vector<Variant>& elements, std::int64_t& left) {
  for (const Variant& element : elements) {
    if (left <= 0) return;
    --left;
    Charge(element, left);
  }
}

// Subtracts the value's weight from left: a text by its length, an array by
// its elements.
void Charge(const Variant& value, std::int64_t& left) {
  if (value.IsText()) {
    left -= static_cast<std::int64_t>(value.AsText().size() / kTextCharactersPerStatement);
  } else if (value.IsArray()) {
    ChargeElements(value.Elements(), left);
  }
}

// left starts at the weight that spends the budget.
std::int32_t Remaining(std::int64_t left) { return left <= 0 ? -1 : static_cast<std::int32_t>(left - 1); }

}  // namespace

std::int32_t ChargedBudget(std::int32_t budget, const Variant& value) {
  if (budget < 0) return budget;
  std::int64_t left = std::int64_t{budget} + 1;
  Charge(value, left);
  return Remaining(left);
}

std::int32_t ChargedBudget(std::int32_t budget, const std::vector<Variant>& elements) {
  if (budget < 0) return budget;
  std::int64_t left = std::int64_t{budget} + 1;
  ChargeElements(elements, left);
  return Remaining(left);
}

}  // namespace kiv
