/*
 * Trims blanks from script texts, cuts a text from a position and splits it into CR LF lines; each
 * helper builds a new string from a view of its input.
 */
#include "script/script_text.h"

#include "platform/os/letter_case.h"

namespace kiv {

std::u16string TrimBlanks(std::u16string_view text) {
  const std::size_t first = text.find_first_not_of(u' ');
  // An empty text, or one of blanks only, gives an empty result, so last is never npos below.
  if (first == std::u16string_view::npos) return std::u16string();
  const std::size_t last = text.find_last_not_of(u' ');
  return std::u16string(text.substr(first, last - first + 1));
}

std::u16string TrimLeftBlanks(std::u16string_view text) {
  const std::size_t first = text.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return std::u16string();
  return std::u16string(text.substr(first));
}

std::u16string TrimLowered(std::u16string_view text) { return os::LowerCase(TrimBlanks(text)); }

std::u16string TextFrom(std::u16string_view text, std::size_t start) {
  if (start >= text.size()) return std::u16string();
  return std::u16string(text.substr(start));
}

std::vector<std::u16string> SplitLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(u"\r\n", start);
    if (end == std::u16string_view::npos) {
      lines.emplace_back(text.substr(start));
      return lines;
    }
    lines.emplace_back(text.substr(start, end - start));
    // Steps over both characters of CR LF; a text ending in CR LF gives a final empty line, as
    // "a\r\n" gives "a" and "".
    start = end + 2;
  }
}

}  // namespace kiv
