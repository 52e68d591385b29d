#include "core/live_slots.h"

#include <algorithm>

namespace kiv {

namespace {

std::int32_t LowestBit(std::int32_t i) { return i & -i; }

}  // namespace

void LiveSlots::Clear() noexcept {
  count_ = 0;
  dead_ = 0;
  listed_.clear();
  live_.clear();
  tree_.clear();
}

bool LiveSlots::Live(std::int32_t slot) const noexcept {
  if (dead_ == 0) return true;
  if (tree_.empty()) return !std::binary_search(listed_.begin(), listed_.end(), slot);
  return live_[static_cast<std::size_t>(slot)] != 0;
}

void LiveSlots::Add() {
  if (!tree_.empty()) {
    live_.push_back(1);
    // The new node sums the slots (i - lowest bit, i]: the flags before it in
    // that span plus its own.
    const std::int32_t i = count_ + 1;
    tree_.push_back(1 + Sum(i - 1) - Sum(i - LowestBit(i)));
  }
  ++count_;
}

void LiveSlots::Kill(std::int32_t slot) {
  ++dead_;
  if (tree_.empty()) {
    listed_.insert(std::upper_bound(listed_.begin(), listed_.end(), slot), slot);
    if (listed_.size() > kMostListed) Grow();
    return;
  }
  live_[static_cast<std::size_t>(slot)] = 0;
  for (std::int32_t i = slot + 1; i <= count_; i += LowestBit(i)) --tree_[static_cast<std::size_t>(i - 1)];
}

void LiveSlots::Pop() noexcept {
  --count_;
  if (tree_.empty()) {
    // The last slot, when dead, is the last listed.
    if (!listed_.empty() && listed_.back() == count_) {
      listed_.pop_back();
      --dead_;
    }
    return;
  }
  // No other node's span reaches the last slot.
  if (live_.back() == 0) --dead_;
  live_.pop_back();
  tree_.pop_back();
  if (dead_ == 0) {
    live_.clear();
    tree_.clear();
  }
}

std::int32_t LiveSlots::ListedBefore(std::int32_t slot) const noexcept {
  return static_cast<std::int32_t>(std::lower_bound(listed_.begin(), listed_.end(), slot) - listed_.begin());
}

std::int32_t LiveSlots::ListedAt(std::int32_t position) const noexcept {
  // The slot sought is the position plus the dead slots before it: those
  // with at most position live slots before them. The k-th dead slot has
  // listed_[k] - k, a count that never falls along the list.
  std::size_t low = 0;
  std::size_t high = listed_.size();
  while (low < high) {
    const std::size_t middle = (low + high) / 2;
    if (listed_[middle] - static_cast<std::int32_t>(middle) <= position) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return position + static_cast<std::int32_t>(low);
}

void LiveSlots::Grow() {
  live_.assign(static_cast<std::size_t>(count_), 1);
  for (const std::int32_t slot : listed_) live_[static_cast<std::size_t>(slot)] = 0;
  listed_.clear();
  // Each node adds itself into the next node whose span holds its own.
  tree_.assign(live_.begin(), live_.end());
  for (std::int32_t i = 1; i <= count_; ++i) {
    const std::int32_t parent = i + LowestBit(i);
    if (parent <= count_)
      tree_[static_cast<std::size_t>(parent - 1)] += tree_[static_cast<std::size_t>(i - 1)];
  }
}

std::int32_t LiveSlots::Sum(std::int32_t count) const noexcept {
  std::int32_t sum = 0;
  for (std::int32_t i = count; i > 0; i -= LowestBit(i)) sum += tree_[static_cast<std::size_t>(i - 1)];
  return sum;
}

std::int32_t LiveSlots::Find(std::int32_t position) const noexcept {
  // Descends the tree: the longest prefix of slots holding at most position live ones.
  std::int32_t step = 1;
  while (step * 2 <= count_) step *= 2;
  std::int32_t prefix = 0;
  std::int32_t left = position;
  for (; step > 0; step /= 2) {
    const std::int32_t next = prefix + step;
    if (next <= count_ && tree_[static_cast<std::size_t>(next - 1)] <= left) {
      prefix = next;
      left -= tree_[static_cast<std::size_t>(next - 1)];
    }
  }
  // The slot after that prefix is live and has exactly position live slots before it.
  return prefix;
}

}  // namespace kiv
