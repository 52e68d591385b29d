#include "platform/os/private_profile.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/os/file_ops.h"
#include "platform/os/letter_case.h"
#include "platform/os/windows1252.h"

namespace kiv::os {
namespace {

constexpr std::string_view kNewLine = "\r\n";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// A file's text after its byte-order mark, and whether it is UTF-8: a file
// that begins with the UTF-8 mark is UTF-8, any other is Windows-1252.
struct FileText {
  std::string_view body;
  bool utf8 = false;
};

FileText SplitMark(std::string_view text) {
  if (text.substr(0, kUtf8Mark.size()) == kUtf8Mark) return FileText{text.substr(kUtf8Mark.size()), true};
  return FileText{text, false};
}

// A section or key name as the file spells it, for the letter-case blind comparison.
std::u16string NameText(std::string_view name, bool utf8) {
  return utf8 ? Utf8ToUtf16Lenient(name) : Windows1252ToUtf16(name).value_or(std::u16string());
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view WithoutQuotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

enum class LineKind { kOther, kSection, kKey };

// One line of the file: [start, contentEnd) is its text without the line end,
// [contentEnd, end) the line end itself (LF, CR LF or nothing at the file's end).
struct Line {
  std::size_t start = 0;
  std::size_t contentEnd = 0;
  std::size_t end = 0;
  LineKind kind = LineKind::kOther;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // key value, trimmed, quotes still on
  bool blank = false;
};

Line ClassifyLine(std::string_view text, std::size_t start, std::size_t contentEnd, std::size_t end) {
  Line line;
  line.start = start;
  line.contentEnd = contentEnd;
  line.end = end;
  const std::string_view content = Trim(text.substr(start, contentEnd - start));
  line.blank = content.empty();
  if (content.empty() || content.front() == ';') return line;
  if (content.front() == '[') {
    const std::size_t close = content.rfind(']');
    if (close != std::string_view::npos) {
      line.kind = LineKind::kSection;
      line.name = Trim(content.substr(1, close - 1));
      return line;
    }
  }
  const std::size_t equals = content.find('=');
  if (equals != std::string_view::npos) {
    line.kind = LineKind::kKey;
    line.name = Trim(content.substr(0, equals));
    line.value = Trim(content.substr(equals + 1));
  }
  return line;
}

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t newline = text.find('\n', start);
    const std::size_t end = newline == std::string_view::npos ? text.size() : newline + 1;
    std::size_t contentEnd = newline == std::string_view::npos ? text.size() : newline;
    if (contentEnd > start && text[contentEnd - 1] == '\r') --contentEnd;
    lines.push_back(ClassifyLine(text, start, contentEnd, end));
    start = end;
  }
  return lines;
}

// Index of the first header line of the section, or lines.size().
std::size_t FindSection(const std::vector<Line>& lines, std::u16string_view section, bool utf8) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind == LineKind::kSection && EqualIgnoringCase(NameText(lines[i].name, utf8), section)) return i;
  }
  return lines.size();
}

// One past the last line of the section whose header is at index header.
std::size_t SectionEnd(const std::vector<Line>& lines, std::size_t header) {
  std::size_t i = header + 1;
  while (i < lines.size() && lines[i].kind != LineKind::kSection) ++i;
  return i;
}

std::size_t FindKey(const std::vector<Line>& lines, std::size_t from, std::size_t to, std::u16string_view key,
                    bool utf8) {
  for (std::size_t i = from; i < to; ++i) {
    if (lines[i].kind == LineKind::kKey && EqualIgnoringCase(NameText(lines[i].name, utf8), key)) return i;
  }
  return to;
}

// The key set in a file body whose encoding the section, key and value are
// already in; the names are looked up as the reader finds them.
std::string SetInBody(std::string_view text, bool utf8, std::string_view section, std::string_view key,
                      std::string_view value, std::u16string_view sectionText, std::u16string_view keyText) {
  const std::vector<Line> lines = SplitLines(text);
  std::string result;
  result.reserve(text.size() + section.size() + key.size() + value.size() + 8);

  const std::size_t header = FindSection(lines, sectionText, utf8);
  if (header == lines.size()) {
    result.append(text);
    if (!result.empty() && result.back() != '\n') result.append(kNewLine);
    result.append("[").append(section).append("]").append(kNewLine);
    result.append(key).append("=").append(value).append(kNewLine);
    return result;
  }

  const std::size_t end = SectionEnd(lines, header);
  const std::size_t found = FindKey(lines, header + 1, end, keyText, utf8);
  if (found != end) {
    // Same key name as in the file; the line keeps its own line end.
    const Line& line = lines[found];
    result.append(text.substr(0, line.start));
    result.append(line.name).append("=").append(value);
    result.append(text.substr(line.contentEnd));
    return result;
  }

  std::size_t last = end - 1;  // the last non-blank line of the section (at worst its header)
  while (last > header && lines[last].blank) --last;
  const Line& after = lines[last];
  result.append(text.substr(0, after.end));
  if (after.end == after.contentEnd) result.append(kNewLine);  // the file's last line had no line end
  result.append(key).append("=").append(value).append(kNewLine);
  result.append(text.substr(after.end));
  return result;
}

}  // namespace

std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section,
                                            std::string_view key) {
  const FileText file = SplitMark(text);
  const std::vector<Line> lines = SplitLines(file.body);
  const std::size_t header = FindSection(lines, Utf8ToUtf16Lenient(section), file.utf8);
  if (header == lines.size()) return std::nullopt;
  const std::size_t end = SectionEnd(lines, header);
  const std::size_t found = FindKey(lines, header + 1, end, Utf8ToUtf16Lenient(key), file.utf8);
  if (found == end) return std::nullopt;
  const std::string_view value = WithoutQuotes(lines[found].value);
  if (file.utf8) return std::string(value);
  return Windows1252ToUtf8(value);
}

std::optional<std::string> SetProfileValue(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value) {
  const FileText file = SplitMark(text);
  const std::u16string sectionText = Utf8ToUtf16Lenient(section);
  const std::u16string keyText = Utf8ToUtf16Lenient(key);
  if (!file.utf8) {
    const std::optional<std::string> ansiSection = Utf8ToWindows1252(section);
    const std::optional<std::string> ansiKey = Utf8ToWindows1252(key);
    const std::optional<std::string> ansiValue = Utf8ToWindows1252(value);
    if (ansiSection && ansiKey && ansiValue) {
      return SetInBody(file.body, false, *ansiSection, *ansiKey, *ansiValue, sectionText, keyText);
    }
    // A letter outside Windows-1252: the whole file becomes UTF-8, marked as such.
    const std::optional<std::string> body = Windows1252ToUtf8(file.body);
    if (!body) return std::nullopt;
    return std::string(kUtf8Mark) + SetInBody(*body, true, section, key, value, sectionText, keyText);
  }
  return std::string(kUtf8Mark) + SetInBody(file.body, true, section, key, value, sectionText, keyText);
}

bool ProfileNamesReadBack(std::string_view section, std::string_view key) {
  for (const std::string_view name : {section, key}) {
    if (name.find_first_of("\r\n") != std::string_view::npos) return false;
    if (Trim(name).size() != name.size()) return false;
  }
  if (section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos) return false;
  return key.empty() || (key.front() != ';' && key.front() != '[');
}

std::int32_t ParseProfileInt(std::string_view value) {
  std::size_t i = 0;
  const bool negative = !value.empty() && value.front() == '-';
  if (negative) ++i;
  std::uint32_t number = 0;  // unsigned so that an overlong number wraps instead of overflowing
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    number = number * 10u + static_cast<std::uint32_t>(value[i] - '0');
  }
  if (negative) number = 0u - number;
  return static_cast<std::int32_t>(number);
}

std::optional<std::string> ReadProfileValue(const std::string& path, std::string_view section,
                                            std::string_view key) {
  const std::optional<std::string> text = ReadWholeFile(path);
  if (!text) return std::nullopt;
  return FindProfileValue(*text, section, key);
}

std::string ReadProfileString(const std::string& path, std::string_view section, std::string_view key,
                              std::string_view defaultText) {
  std::optional<std::string> value = ReadProfileValue(path, section, key);
  return value ? std::move(*value) : std::string(defaultText);
}

std::int32_t ReadProfileInt(const std::string& path, std::string_view section, std::string_view key,
                            std::int32_t defaultValue) {
  const std::optional<std::string> value = ReadProfileValue(path, section, key);
  return value ? ParseProfileInt(*value) : defaultValue;
}

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value) {
  return WriteProfileStrings(path, {ProfileEntry{std::string(section), std::string(key), std::string(value)}});
}

bool WriteProfileStrings(const std::string& path, const std::vector<ProfileEntry>& entries) {
  std::optional<std::string> text = ReadWholeFile(path);
  if (!text) {
    // Never replace a file that exists but could not be read.
    if (PathExists(path)) return false;
    text.emplace();
  }
  for (const ProfileEntry& entry : entries) {
    std::optional<std::string> changed = SetProfileValue(*text, entry.section, entry.key, entry.value);
    if (!changed) return false;
    *text = std::move(*changed);
  }
  return WriteFileReplacing(path, *text);
}

}  // namespace kiv::os
