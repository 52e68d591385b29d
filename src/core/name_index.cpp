#include "core/name_index.h"

#include "platform/os/letter_case.h"

namespace kiv {

std::u16string NameIndexKey(std::u16string_view name) {
  const std::size_t first = name.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return std::u16string();
  const std::size_t last = name.find_last_not_of(u' ');
  return os::LowerCase(name.substr(first, last - first + 1));
}

void NameIndex::Build(const std::vector<std::u16string_view>& names, const void* storage) const {
  first_.clear();
  first_.reserve(names.size());
  next_.assign(names.size(), -1);
  // From the last record down, so that each key ends at its first record and
  // the chains run in table order.
  for (std::size_t i = names.size(); i-- > 0;) {
    const auto position = static_cast<std::int32_t>(i);
    auto [entry, added] = first_.try_emplace(NameIndexKey(names[i]), position);
    if (!added) {
      next_[i] = entry->second;
      entry->second = position;
    }
  }
  size_ = names.size();
  storage_ = storage;
  built_ = true;
}

}  // namespace kiv
