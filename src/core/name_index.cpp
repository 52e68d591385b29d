#include "core/name_index.h"

#include <algorithm>

#include "platform/os/letter_case.h"

namespace kiv {

namespace {

// Dead slots are kept until they outnumber the live ones (and a few more):
// then one rebuild costs about as much as the removals that left them.
constexpr std::int32_t kFewDeadSlots = 64;
// Beyond this many records to re-key besides half the table, a rebuild is cheaper.
constexpr std::size_t kFewReKeyed = 64;

}  // namespace

std::u16string NameIndexKey(std::u16string_view name) {
  const std::size_t first = name.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return std::u16string();
  const std::size_t last = name.find_last_not_of(u' ');
  return os::LowerCase(name.substr(first, last - first + 1));
}

bool NameIndex::TooManyDead() const noexcept {
  const std::int32_t dead = std::max(slots_.Dead(), emptied_);
  return dead > kFewDeadSlots && dead > size_;
}

void NameIndex::Clear(std::size_t expected) const {
  chains_.clear();
  chains_.reserve(expected);
  emptied_ = 0;
  links_.clear();
  links_.reserve(expected);
  slots_.Clear();
  dirty_.clear();
  writes_.Clear();
  size_ = 0;
}

void NameIndex::Append(std::u16string key) const {
  const std::int32_t slot = slots_.Count();
  slots_.Add();
  links_.push_back(SlotLinks{-1, -1, nullptr});
  Link(slot, std::move(key));
  ++size_;
}

bool NameIndex::Apply() const {
  for (const NameWriteRun& run : writes_.Runs()) {
    // Records moved down over the removed ones, up to the last keyed one: an
    // erase. Records past the keyed end that moved down are appended later.
    if (run.shift > 0 && !run.descending && run.first < size_ && run.end + run.shift >= size_) {
      Remove(run.first, std::min(run.first + run.shift, size_));
      continue;
    }
    if (!Dirty(run.first, run.end) ||
        (run.shift != 0 && !Dirty(run.first + run.shift, run.end + run.shift))) {
      built_ = false;
      return false;
    }
  }
  writes_.Clear();
  return true;
}

void NameIndex::Remove(std::int32_t from, std::int32_t to) const {
  for (std::int32_t k = from; k < to; ++k) {
    const std::int32_t slot = slots_.At(from);
    Unlink(slot, true);
    slots_.Kill(slot);
    --size_;
  }
}

bool NameIndex::Dirty(std::int32_t from, std::int32_t to) const {
  from = std::max(from, 0);
  to = std::min(to, size_);
  if (from >= to) return true;
  if (dirty_.size() + static_cast<std::size_t>(to - from) > static_cast<std::size_t>(size_) / 2 + kFewReKeyed)
    return false;
  // The slots of consecutive positions: the live slots from the first one's.
  std::int32_t slot = slots_.At(from);
  for (std::int32_t position = from; position < to; ++slot) {
    if (!slots_.Live(slot)) continue;
    if (links_[static_cast<std::size_t>(slot)].chain != nullptr) {
      Unlink(slot);
      dirty_.push_back(slot);
    }
    ++position;
  }
  return true;
}

void NameIndex::Cut(std::int32_t size) const {
  // Dead slots at the end go with the last live one, whose record was the last.
  const auto dropDead = [this] {
    while (slots_.Count() > 0 && !slots_.Live(slots_.Count() - 1)) {
      slots_.Pop();
      links_.pop_back();
    }
  };
  dropDead();
  while (size_ > size) {
    Unlink(slots_.Count() - 1);
    slots_.Pop();
    links_.pop_back();
    --size_;
    dropDead();
  }
}

void NameIndex::Link(std::int32_t slot, std::u16string key) const {
  SlotLinks& links = links_[static_cast<std::size_t>(slot)];
  auto [entry, added] = chains_.try_emplace(std::move(key), Chain{-1, -1});
  links.chain = &*entry;
  Chain& chain = entry->second;
  if (!added && chain.first < 0) --emptied_;
  // The chain's last slot before this one, walking back from its end.
  std::int32_t before = chain.last;
  while (before > slot) before = links_[static_cast<std::size_t>(before)].previous;
  const std::int32_t after = before < 0 ? chain.first : links_[static_cast<std::size_t>(before)].next;
  links.previous = before;
  links.next = after;
  if (before < 0) {
    chain.first = slot;
  } else {
    links_[static_cast<std::size_t>(before)].next = slot;
  }
  if (after < 0) {
    chain.last = slot;
  } else {
    links_[static_cast<std::size_t>(after)].previous = slot;
  }
}

void NameIndex::Unlink(std::int32_t slot, bool keepEmptied) const {
  SlotLinks& links = links_[static_cast<std::size_t>(slot)];
  Chains::value_type* entry = links.chain;
  if (entry == nullptr) return;
  links.chain = nullptr;
  Chain& chain = entry->second;
  if (links.previous < 0) {
    chain.first = links.next;
  } else {
    links_[static_cast<std::size_t>(links.previous)].next = links.next;
  }
  if (links.next < 0) {
    chain.last = links.previous;
  } else {
    links_[static_cast<std::size_t>(links.next)].previous = links.previous;
  }
  if (chain.first >= 0) return;
  if (keepEmptied) {
    ++emptied_;
  } else {
    chains_.erase(chains_.find(entry->first));
  }
}

}  // namespace kiv
