#pragma once
// The machine's memory, for bounds that should lie where memory really runs
// out rather than at a fixed guess.
#include <cstdint>

namespace kiv::os {

// Bytes of physical memory; a modest 1 GiB when the system does not say.
std::int64_t PhysicalMemoryBytes();

}  // namespace kiv::os
