#pragma once
// The field system of an interface: every field's clock and screen sprites,
// and, for fields that update live or when the interface asks for a refresh,
// the retrieve-value scripts that bind its properties and spawn its list items.
#include <cstdint>

namespace kiv {

// One pass over the fields of the map. It visits the fields that stood when
// it began, each once, and the list items it spawns; not the fields its
// scripts add.
void RunFieldSystem(std::int32_t map);

// Keeps a running pass over the map true when its field list changes: the
// reference shift of an insertion (delta > 0) or compaction (delta < 0) at
// the position, called by ShiftFieldRefs before the list changes.
void ShiftFieldPassRefs(std::int32_t map, std::int32_t position, std::int32_t delta, bool shift);

}  // namespace kiv
