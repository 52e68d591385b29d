/*
 * Writes the plain log and the error log, and reads and writes whole files as byte lists. The
 * plain log keeps one file handle, shared at file scope, open from LogOpen to LogClose; each line
 * goes straight to it through WriteAll with no buffer. The error log is opened, appended to and
 * closed on each call, and its text also goes to a notice with its CR LF pairs turned into blanks.
 * WriteFileBytes can put the format version and the SHA-1 of the bytes in front, then passes the
 * whole buffer to the platform's replacing write.
 */
#include "core/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "core/error.h"
#include "core/folders.h"
#include "core/hash.h"
#include "core/hooks.h"
#include "core/text_encoding.h"
#include "platform/os/file_ops.h"

namespace kiv {
namespace {

// The open "log.txt", -1 when closed.
int logHandle = -1;

// Loops because one write may take fewer bytes than asked. An interrupted call (EINTR) is retried;
// any other failure, or a write of zero bytes, ends the loop and leaves the rest unwritten.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // write failures are ignored
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::u16string ReplaceLineBreaks(std::u16string_view text) {
  std::u16string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly followed by LF becomes one blank, so "a\r\nb" gives "a b"; a lone CR or a
    // lone LF is copied as it is.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      result.push_back(u' ');
      ++i;
    } else {
      result.push_back(text[i]);
    }
  }
  return result;
}

void AppendLittleEndian(std::string& out, std::int32_t value) {
  // The unsigned copy keeps the shifts defined for negative values; bytes go out lowest first, so
  // 1 gives 01 00 00 00.
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((bits >> shift) & 0xFF));
}

}  // namespace

void LogOpen(const std::string& path) {
  // Closing first keeps a second open from leaking the handle of the first.
  LogClose();
  logHandle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

void LogWriteLine(const std::string& text) {
  if (logHandle < 0) return;
  // One unbuffered write per line: the line is in the file as soon as this returns.
  WriteAll(logHandle, text + "\r\n");
}

void LogClose() {
  if (logHandle >= 0) ::close(logHandle);
  logHandle = -1;
}

void ErrorLogAppend(std::u16string_view text) {
  const std::string path = JoinPath(GetUserGameFolder(), "ERROR.LOG");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd >= 0) {
    WriteAll(fd, Utf16ToUtf8(text) + "\r\n");
    ::close(fd);
  }
  AddNotice(ReplaceLineBreaks(text), true);
}

void ErrorLogAppend(const std::string& text) { ErrorLogAppend(AnsiToUtf16(text)); }

ByteList ReadFileBytes(const std::string& path) {
  if (!os::PathExists(path)) RaiseError(kErrFileNotFound, "File not found: \"" + Utf8ToAnsi(path) + "\".");
  const std::optional<std::string> bytes = os::ReadWholeFile(path);
  if (!bytes) RaiseError(kErrData, "Could not read file \"" + Utf8ToAnsi(path) + "\".");
  return ByteList(bytes->begin(), bytes->end());
}

void WriteFileBytes(const std::string& path, const ByteList& bytes, bool header) {
  std::string out;
  if (header) {
    const ByteList digest = HashBytes(bytes, kHashSha1, 0);
    // Any digest length other than 20 raises before anything is written, so the file is never left
    // with a short header.
    if (digest.size() != 20) RaiseError(kErrData, "Could not hash file \"" + Utf8ToAnsi(path) + "\".");
    // The header is the 4-byte version plus the 20-byte digest.
    out.reserve(24 + bytes.size());
    AppendLittleEndian(out, kCurrentFormatVersion);
    out.append(digest.begin(), digest.end());
  }
  out.append(bytes.begin(), bytes.end());
  if (!os::WriteFileReplacing(path, out))
    RaiseError(kErrData, "Could not write file \"" + Utf8ToAnsi(path) + "\".");
}

}  // namespace kiv
