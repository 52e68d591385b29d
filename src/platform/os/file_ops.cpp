/*
 * Whole-file reads and writes over raw POSIX descriptors. WriteFileReplacing writes a temporary
 * file beside the target through WriteAll and renames it over the target.
 */
#include "platform/os/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace kiv::os {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A short write keeps the unwritten rest for the next round; an interrupted one is retried as
    // it is.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

bool PathExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::optional<std::string> ReadWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes) {
  // A read-only file is the user's word that it must not change; the rename
  // would otherwise replace it, since only the folder's permission counts.
  struct stat old {};
  const bool exists = ::stat(path.c_str(), &old) == 0;
  if (exists && ((old.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0)) return false;
  std::string temp = path + ".tmp-XXXXXX";
  // mkostemp replaces the XXXXXX in temp itself, so temp then holds the real name that is unlinked
  // below.
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // mkostemp creates the file as 0600, so the old mode (setuid, setgid and sticky bits included)
  // or 0644 is set explicitly.
  const mode_t mode = exists ? (old.st_mode & 07777) : 0644;
  // fsync comes before the rename, so the new name never points at data not yet on disk.
  const bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  if (::close(fd) != 0 || !ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace kiv::os
