#pragma once
// The fields of a map grouped by parent, each group in ascending order: a
// snapshot of the parent links, taken once, so that walking a field's
// children costs its children and not the whole list. A link cleared after the
// snapshot (parent set to -1) leaves a stale candidate behind, so a walk
// checks each candidate's parent again; a link set to another field is not
// seen, so the snapshot serves only while links are merely cleared.
#include <cstdint>
#include <span>
#include <vector>

#include "data/field_record.h"

namespace kiv {

class FieldChildIndex {
 public:
  explicit FieldChildIndex(const std::vector<Field>& fields);
  // The fields whose parent was `parent` when the snapshot was taken, ascending.
  std::span<const std::int32_t> Candidates(std::int32_t parent) const;

 private:
  std::vector<std::int32_t> firstChild_;  // per parent, where its group starts; one more at the end
  std::vector<std::int32_t> children_;
};

}  // namespace kiv
