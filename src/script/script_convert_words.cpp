// The text converters: each has a row of words with the numbers they give;
// the decimal text of a number is accepted as well as its word.
#include <initializer_list>
#include <string>

#include "core/error.h"
#include "core/text_encoding.h"
#include "script/script_convert.h"
#include "script/script_text.h"

namespace kiv {

namespace {

// One entry of a converter's row: the word and the number it gives.
struct Word {
  std::u16string_view word;
  std::int32_t value;
};

// Widens the ASCII digits of std::to_string one by one, so a negative value keeps its minus sign:
// -3 gives "-3".
std::u16string DecimalText(std::int32_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// The value of the first word, or decimal text of a value, in the row that
// the trimmed, lower-cased text equals; 0 and, with raise, the invalid-word
// error when none does.
std::int32_t ConvertWord(std::u16string_view text, std::initializer_list<Word> row, const char* prefix,
                         bool raise) {
  // Trimmed and lower-cased once for the whole row, while the error message quotes the text
  // exactly as given.
  const std::u16string key = TrimLowered(text);
  for (const Word& entry : row) {
    // Each entry matches its word or its own number in decimal text, and the first match wins: "
    // Squeeze Up " becomes "squeeze up" and gives 8, and "8" also gives 8.
    if (key == entry.word || key == DecimalText(entry.value)) return entry.value;
  }
  if (raise) {
    RaiseError(kErrData, AnsiToUtf16(prefix) + u"\"" + std::u16string(text) + u"\" is invalid.");
  }
  // Several rows give 0 for a real word ("none", "z", "floor"), so without raise a bad word cannot
  // be told apart from that word.
  return 0;
}

}  // namespace

std::int32_t ScriptConvertDoorOpenStyle(std::u16string_view text, bool raise) {
  return ConvertWord(text,
                     {{u"none", 0},
                      {u"rotate left", 1},
                      {u"rotate right", 2},
                      {u"rotate left (up only)", 3},
                      {u"rotate left (down only)", 4},
                      {u"rotate right (up only)", 5},
                      {u"rotate right (down only)", 6},
                      {u"squeeze left", 7},
                      {u"squeeze up", 8},
                      {u"squeeze right", 9},
                      {u"squeeze down", 10},
                      {u"hide left", 11},
                      {u"hide up", 12},
                      {u"hide right", 13},
                      {u"hide down", 14},
                      {u"slide left", 15},
                      {u"slide up", 16},
                      {u"slide right", 17},
                      {u"hide split vertical", 18},
                      {u"hide split horizontal", 19},
                      {u"slide split horizontal", 20}},
                     "Door open style ", raise);
}

// Only the negative decimal texts match here: "-3" gives -3, while "3" is invalid.
std::int32_t ScriptConvertTransition(std::u16string_view text, bool raise) {
  return ConvertWord(text, {{u"instant", -3}, {u"normal", -4}}, "Screen transition type ", raise);
}

std::int32_t ScriptConvertAxis(std::u16string_view text, bool raise) {
  return ConvertWord(text, {{u"z", 0}, {u"y", 1}, {u"x", 2}}, "Axis ", raise);
}

// "45" is a word that gives 0, so both "45" and "0" give 0, and "4" gives 4 like "3d".
std::int32_t ScriptConvertScreenView(std::u16string_view text, bool raise) {
  return ConvertWord(text, {{u"45", 0}, {u"top", 1}, {u"front", 2}, {u"side", 3}, {u"3d", 4}}, "Screen view ",
                     raise);
}

// Every value in this row is a single bit, and one call converts one word: a sum such as "3" is in
// no entry and so is invalid.
std::int32_t ScriptConvertItemUsage(std::u16string_view text, bool raise) {
  return ConvertWord(text,
                     {{u"continuous", 1},
                      {u"menu", 2},
                      {u"battle", 4},
                      {u"living", 8},
                      {u"dead", 16},
                      {u"party", 32},
                      {u"sellable", 64}},
                     "Item usage ", raise);
}

// As with item usage, only one bit per call; "65" or "land water" is invalid.
std::int32_t ScriptConvertDrivingSpec(std::u16string_view text, bool raise) {
  return ConvertWord(text,
                     {{u"land", 1},
                      {u"water", 2},
                      {u"fly", 4},
                      {u"submerge", 8},
                      {u"instant", 16},
                      {u"sustain", 32},
                      {u"auto-climb/strafe", 64}},
                     "Driving mode ", raise);
}

std::int32_t ScriptConvertTileSetLayer(std::u16string_view text, bool raise) {
  return ConvertWord(text, {{u"floor", 0}, {u"lower", 1}, {u"upper", 2}}, "Tile-set layer ", raise);
}

}  // namespace kiv
