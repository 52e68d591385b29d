#include "platform/os/letter_case.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiv::os {
namespace {

TEST(LetterCase, LowersEveryScriptTheSameWay) {
  struct Case {
    std::u16string a;
    std::u16string b;
    bool equal;
  };
  const Case cases[] = {
      {u"GUARD", u"guard", true},
      {u"ÀÉÎ", u"àéî", true},
      {u"ЖУК", u"жук", true},      // Cyrillic
      {u"ΑΒΓ", u"αβγ", true},      // Greek
      {u"ΣΟΦΟΣ", u"σοφοσ", true},
      {u"ΣΟΦΟΣ", u"σοφος", false},  // capital sigma lowers to sigma, not to final sigma
      {u"İ", u"i", true},           // capital I with dot above lowers to i
      {u"µ", u"Μ", false},          // the micro sign stays itself; capital mu lowers to mu
      {u"ſ", u"s", false},          // the long s is a small letter already
      {u"K", u"k", true},      // the Kelvin sign lowers to k
      {u"ĀB", u"āb", true},        // Latin Extended-A
      {u"Ǆ", u"ǆ", true},
      {u"\U00010400", u"\U00010428", true},  // Deseret, a surrogate pair
      {u"ab", u"abc", false},
      {u"a", u"b", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqualIgnoringCase(c.a, c.b), c.equal);
    EXPECT_EQ(LowerCase(c.a) == LowerCase(c.b), c.equal);
    EXPECT_EQ(LowerCase(c.a).size(), c.a.size());
  }
}

TEST(LetterCase, KeepsLoneSurrogatesAndLength) {
  const std::u16string broken{u'A', static_cast<char16_t>(0xD800), u'B', static_cast<char16_t>(0xDC00)};
  const std::u16string lowered = LowerCase(broken);
  EXPECT_EQ(lowered, (std::u16string{u'a', static_cast<char16_t>(0xD800), u'b', static_cast<char16_t>(0xDC00)}));
  EXPECT_EQ(LowerCaseUnit(0xD800), 0xD800);
}

// Every from, for the searches of LowerCase(text) that FindLowered and
// RFindLowered stand for.
void ExpectSearchesOfTheLoweredText(const std::u16string& text, const std::u16string& part) {
  const std::u16string lowered = LowerCase(text);
  const std::u16string loweredPart = LowerCase(part);
  for (std::size_t from = 0; from <= text.size() + 1; ++from) {
    EXPECT_EQ(FindLowered(text, loweredPart, from), lowered.find(loweredPart, from)) << from;
    EXPECT_EQ(RFindLowered(text, loweredPart, from), lowered.rfind(loweredPart, from)) << from;
  }
  EXPECT_EQ(RFindLowered(text, loweredPart), lowered.rfind(loweredPart));
}

// The searches skip the lowered copy of the text; they answer as a search of
// that copy would, for letters with one, two and three spellings, surrogate
// pairs and lone surrogates, at the start, inside and at the end of a match.
TEST(LetterCase, LoweredSearchesAnswerAsASearchOfTheLoweredText) {
  // K with the Kelvin sign; s with the long s; sigma, final and capital sigma;
  // Deseret capital and small letter (surrogate pairs); lone surrogates.
  const std::u16string lead(1, static_cast<char16_t>(0xD801));
  const std::u16string trail(1, static_cast<char16_t>(0xDC00));
  const std::vector<std::u16string> units = {
      u"a",      u"A",          u"k",          u"K", u"\u212A", u"s",      u"\u017F", u"\u03C3", u"\u03C2",
      u"\u03A3", u"\U00010400", u"\U00010428", lead, trail,     u"\u00DF", u"\u00D7", u"-"};
  for (const std::u16string& a : units) {
    for (const std::u16string& b : units) {
      const std::u16string text = u"x" + a + b + u"y" + b + a;
      for (const std::u16string& part : {a, b, a + b, b + a, u"y" + b}) {
        ExpectSearchesOfTheLoweredText(text, part);
      }
    }
  }
  // Each letter of the Latin, Greek and Cyrillic blocks beside its neighbours.
  for (char16_t code = 0x20; code < 0x530; ++code) {
    const std::u16string c(1, code);
    const std::u16string near = {static_cast<char16_t>(code ^ 0x20), static_cast<char16_t>(code ^ 1)};
    ExpectSearchesOfTheLoweredText(u"a" + c + near + c, c + near.substr(0, 1));
  }
}

TEST(LetterCase, Windows1252BytesFoldThroughTheirCharacters) {
  EXPECT_TRUE(AnsiEqualIgnoringCase("Render", "RENDER"));
  EXPECT_TRUE(AnsiEqualIgnoringCase("\xC9t\xE9", "\xE9T\xC9"));  // Été
  EXPECT_TRUE(AnsiEqualIgnoringCase("\x8A", "\x9A"));            // S caron
  EXPECT_TRUE(AnsiEqualIgnoringCase("\x9F", "\xFF"));            // Y diaeresis
  EXPECT_FALSE(AnsiEqualIgnoringCase("\xD7", "\xF7"));           // multiplication and division signs
  EXPECT_EQ(AnsiLowerCase('\xB5'), 0xB5);  // micro sign: a small letter already
}

}  // namespace
}  // namespace kiv::os
