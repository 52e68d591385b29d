#include "platform/os/letter_case.h"

#include <gtest/gtest.h>

namespace kiv::os {
namespace {

TEST(LetterCase, FoldsEveryScriptTheSameWay) {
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
      {u"ΣΟΦΟΣ", u"σοφος", true},  // final sigma folds with sigma
      {u"ĀB", u"āb", true},        // Latin Extended-A
      {u"Ǆ", u"ǆ", true},
      {u"\U00010400", u"\U00010428", true},  // Deseret, a surrogate pair
      {u"ab", u"abc", false},
      {u"a", u"b", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqualIgnoringCase(c.a, c.b), c.equal);
    EXPECT_EQ(FoldCase(c.a) == FoldCase(c.b), c.equal);
    EXPECT_EQ(FoldCase(c.a).size(), c.a.size());
  }
}

TEST(LetterCase, KeepsLoneSurrogatesAndLength) {
  const std::u16string broken{u'A', static_cast<char16_t>(0xD800), u'B', static_cast<char16_t>(0xDC00)};
  const std::u16string folded = FoldCase(broken);
  EXPECT_EQ(folded, (std::u16string{u'a', static_cast<char16_t>(0xD800), u'b', static_cast<char16_t>(0xDC00)}));
  EXPECT_EQ(FoldCaseUnit(0xD800), 0xD800);
}

TEST(LetterCase, Windows1252BytesFoldThroughTheirCharacters) {
  EXPECT_TRUE(AnsiEqualIgnoringCase("Render", "RENDER"));
  EXPECT_TRUE(AnsiEqualIgnoringCase("\xC9t\xE9", "\xE9T\xC9"));  // Été
  EXPECT_TRUE(AnsiEqualIgnoringCase("\x8A", "\x9A"));            // S caron
  EXPECT_TRUE(AnsiEqualIgnoringCase("\x9F", "\xFF"));            // Y diaeresis
  EXPECT_FALSE(AnsiEqualIgnoringCase("\xD7", "\xF7"));           // multiplication and division signs
  EXPECT_EQ(AnsiFoldCase('\xB5'), 0xB5);  // micro sign: its fold has no Windows-1252 form
}

}  // namespace
}  // namespace kiv::os
