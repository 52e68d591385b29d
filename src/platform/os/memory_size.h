#pragma once
// The machine's memory, for bounds that should lie where memory really runs
// out rather than at a fixed guess.
#include <cstdint>
#include <string>

namespace kiv::os {

// Bytes of physical memory; a modest 1 GiB when the system does not say.
std::int64_t PhysicalMemoryBytes();

// The most bytes this process may hold before the system ends it: the memory
// limit of its control group where one is set below the physical memory,
// else the physical memory.
std::int64_t ProcessMemoryLimitBytes();

// The lowest memory limit of the control group that the membership text (the
// lines of /proc/self/cgroup) names and of the groups above it, read from
// the control-group file system mounted at root; -1 when none sets one.
std::int64_t CgroupMemoryLimitBytes(const std::string& root, const std::string& membership);

}  // namespace kiv::os
