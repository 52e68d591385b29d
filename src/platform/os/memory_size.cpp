#include "platform/os/memory_size.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <sstream>
#include <string_view>

#include "platform/os/file_ops.h"

namespace kiv::os {

namespace {

// The first word of a file as a byte count; -1 when the file is missing or
// says "max" (no limit) or anything else that is no count.
std::int64_t ReadLimitFile(const std::string& path) {
  const std::optional<std::string> text = ReadWholeFile(path);
  if (!text) return -1;
  std::istringstream words(*text);
  std::string word;
  if (!(words >> word)) return -1;
  std::int64_t bytes = -1;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), bytes);
  if (error != std::errc() || end != word.data() + word.size() || bytes < 0) return -1;
  return bytes;
}

// The lowest limit that the file sets for the group at path ("/a/b") or for a
// group above it, up to the top group ("/"): a group may not take more than
// any group it lies in. A path that this file system does not hold (a group
// seen from inside a container) leaves the groups above it that it does.
std::int64_t LowestLimitUpwards(const std::string& base, std::string path, const char* file) {
  std::int64_t lowest = -1;
  while (true) {
    const std::int64_t limit = ReadLimitFile((path == "/" ? base : base + path) + "/" + file);
    if (limit >= 0 && (lowest < 0 || limit < lowest)) lowest = limit;
    if (path.empty() || path == "/") break;
    const std::size_t slash = path.find_last_of('/');
    path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
  }
  return lowest;
}

}  // namespace

std::int64_t PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return std::int64_t{1} << 30;
  return static_cast<std::int64_t>(pages) * pageSize;
}

std::int64_t CgroupMemoryLimitBytes(const std::string& root, const std::string& membership) {
  std::int64_t lowest = -1;
  std::istringstream lines(membership);
  std::string line;
  while (std::getline(lines, line)) {
    // "hierarchy:controllers:path"; the unified hierarchy (0) names no controllers.
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string::npos ? std::string::npos : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string_view controllers = std::string_view(line).substr(first + 1, second - first - 1);
    const std::string path = line.substr(second + 1);
    std::int64_t limit = -1;
    if (line.compare(0, first, "0") == 0 && controllers.empty()) {
      limit = LowestLimitUpwards(root, path, "memory.max");
    } else {
      bool memory = false;
      for (std::size_t at = 0; at <= controllers.size();) {
        const std::size_t comma = std::min(controllers.find(',', at), controllers.size());
        if (controllers.substr(at, comma - at) == "memory") memory = true;
        at = comma + 1;
      }
      if (memory) limit = LowestLimitUpwards(root + "/memory", path, "memory.limit_in_bytes");
    }
    if (limit >= 0 && (lowest < 0 || limit < lowest)) lowest = limit;
  }
  return lowest;
}

std::int64_t ProcessMemoryLimitBytes() {
  const std::int64_t physical = PhysicalMemoryBytes();
  const std::int64_t limit =
      CgroupMemoryLimitBytes("/sys/fs/cgroup", ReadWholeFile("/proc/self/cgroup").value_or(std::string()));
  return limit > 0 && limit < physical ? limit : physical;
}

}  // namespace kiv::os
