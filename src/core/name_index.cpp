#include "core/name_index.h"

#include "platform/os/letter_case.h"

namespace kiv {

std::u16string NameIndexKey(std::u16string_view name) {
  const std::size_t first = name.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return std::u16string();
  const std::size_t last = name.find_last_not_of(u' ');
  return os::LowerCase(name.substr(first, last - first + 1));
}

void NameIndex::Clear(std::size_t expected) const {
  chains_.clear();
  chains_.reserve(expected);
  next_.clear();
  previous_.clear();
  next_.reserve(expected);
  previous_.reserve(expected);
  size_ = 0;
}

void NameIndex::Append(std::int32_t position, std::u16string key) const {
  next_.push_back(-1);
  auto [entry, added] = chains_.try_emplace(std::move(key), Chain{position, position});
  if (added) {
    previous_.push_back(-1);
    return;
  }
  next_[static_cast<std::size_t>(entry->second.last)] = position;
  previous_.push_back(entry->second.last);
  entry->second.last = position;
}

void NameIndex::Link(std::int32_t position, std::u16string key) {
  const auto at = static_cast<std::size_t>(position);
  auto [entry, added] = chains_.try_emplace(std::move(key), Chain{position, position});
  if (added) {
    next_[at] = -1;
    previous_[at] = -1;
    return;
  }
  Chain& chain = entry->second;
  // The chain's last record before the position, walking back from its end.
  std::int32_t before = chain.last;
  while (before > position) before = previous_[static_cast<std::size_t>(before)];
  const std::int32_t after = before < 0 ? chain.first : next_[static_cast<std::size_t>(before)];
  previous_[at] = before;
  next_[at] = after;
  if (before < 0) {
    chain.first = position;
  } else {
    next_[static_cast<std::size_t>(before)] = position;
  }
  if (after < 0) {
    chain.last = position;
  } else {
    previous_[static_cast<std::size_t>(after)] = position;
  }
}

void NameIndex::Unlink(std::int32_t position, const std::u16string& key) {
  const auto at = static_cast<std::size_t>(position);
  const auto entry = chains_.find(key);
  if (entry == chains_.end()) return;
  Chain& chain = entry->second;
  const std::int32_t before = previous_[at];
  const std::int32_t after = next_[at];
  if (before < 0) {
    chain.first = after;
  } else {
    next_[static_cast<std::size_t>(before)] = after;
  }
  if (after < 0) {
    chain.last = before;
  } else {
    previous_[static_cast<std::size_t>(after)] = before;
  }
  if (chain.first < 0) chains_.erase(entry);
}

}  // namespace kiv
