#include "data/field_children.h"

namespace kiv {

FieldChildIndex::FieldChildIndex(const std::vector<Field>& fields) : firstChild_(fields.size() + 1, 0) {
  // One pass over the records (each several kilobytes) gathers the links;
  // the grouping then runs over the compact copy.
  const auto count = static_cast<std::int32_t>(fields.size());
  std::vector<std::int32_t> parents(fields.size(), -1);
  for (std::size_t g = 0; g < fields.size(); ++g) {
    const std::int32_t parent = fields[g].parent;
    if (parent >= 0 && parent < count) parents[g] = parent;
  }
  for (const std::int32_t parent : parents)
    if (parent >= 0) ++firstChild_[static_cast<std::size_t>(parent) + 1];
  for (std::size_t p = 1; p < firstChild_.size(); ++p) firstChild_[p] += firstChild_[p - 1];
  children_.resize(static_cast<std::size_t>(firstChild_.back()));
  // Filled in index order, so each group comes out ascending.
  std::vector<std::int32_t> next(firstChild_.begin(), firstChild_.end() - 1);
  for (std::size_t g = 0; g < parents.size(); ++g) {
    const std::int32_t parent = parents[g];
    if (parent >= 0) children_[static_cast<std::size_t>(next[static_cast<std::size_t>(parent)]++)] = static_cast<std::int32_t>(g);
  }
}

std::span<const std::int32_t> FieldChildIndex::Candidates(std::int32_t parent) const {
  if (parent < 0 || static_cast<std::size_t>(parent) + 1 >= firstChild_.size()) return {};
  const auto begin = static_cast<std::size_t>(firstChild_[static_cast<std::size_t>(parent)]);
  const auto end = static_cast<std::size_t>(firstChild_[static_cast<std::size_t>(parent) + 1]);
  return std::span<const std::int32_t>(children_).subspan(begin, end - begin);
}

}  // namespace kiv
