#include "platform/os/memory_size.h"

#include <unistd.h>

namespace kiv::os {

std::int64_t PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return std::int64_t{1} << 30;
  return static_cast<std::int64_t>(pages) * pageSize;
}

}  // namespace kiv::os
