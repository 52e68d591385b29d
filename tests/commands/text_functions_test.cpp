// Text functions run from scripts: cuts, searches, replacement, splits,
// padding, token counts, money and timer texts, and their failures.
#include "internal_commands_fixture.h"

namespace kiv::test {
namespace {

class TextFunctionsTest : public InternalCommandsTest {};

Variant Text(const char16_t* text) { return Variant::Text(text); }
Variant Long(std::int32_t v) { return Variant::Long(v); }

// The one message shared by every argument fault of the cut and search functions.
constexpr char kInvalidCall[] = "Invalid procedure call or argument";

// Text.Middle counts from 1, so Middle("abcdef", 2, 3) is "bcd". Text.Cut removes counts from both
// ends: Cut("abcdef", 1, 2) drops "a" and "ef" to leave "bcd", while Cut(4, 4) needs 8 of 6
// characters and fails. With "yes" Search runs backward from its start, and -1 means from the end:
// "b" in "abcabc" is then found at 5, and from 4 at 2. A match beginning at the start counts (BC
// from 5 gives 5), and a start past the end (99) behaves like the end.
TEST_F(TextFunctionsTest, EdgeCasesGiveTheirTextsOrErrors) {
  // An empty search text matches forward at length + 1 (4 for "abc") but not beyond it. Replace
  // works left to right without overlap, so "aaa" with "aa" becomes "ba". Split and TokenCount
  // match exactly, so "aAaa" holds one "aa". PadCenter gives the left side half of the padding
  // rounded down and the right side the rest, each side repeating the pad text from its start:
  // width 9 pads "xyz" left and "xyzx" right. É (U+00C9) folds to é (U+00E9), but × (U+00D7) and ÷
  // (U+00F7) do not, nor do ß and ÿ; "@" and "`" differ like A and a yet never fold.
  const ExpressionCase cases[] = {
      {u"Text.Length(\"abc\")", Long(3)},
      {u"Text.Length(\"\")", Long(0)},
      // cuts
      {u"Text.Left(\"abcdef\", 2)", Text(u"ab")},
      {u"Text.Left(\"abc\", 9)", Text(u"abc")},
      {u"Text.Left(\"abc\", -1)", {}, kInvalidCall},
      {u"Text.Right(\"abcdef\", 2)", Text(u"ef")},
      {u"Text.Right(\"abc\", 9)", Text(u"abc")},
      {u"Text.Right(\"abc\", -1)", {}, kInvalidCall},
      {u"Text.Middle(\"abcdef\", 2, 3)", Text(u"bcd")},
      {u"Text.Middle(\"abcdef\", 5, 9)", Text(u"ef")},
      {u"Text.Middle(\"abcdef\", 9, 1)", Text(u"")},
      {u"Text.Middle(\"abcdef\", 0, 1)", {}, kInvalidCall},
      {u"Text.Middle(\"abcdef\", 1, -1)", {}, kInvalidCall},
      {u"Text.LeftCut(\"abcdef\", 2)", Text(u"cdef")},
      {u"Text.LeftCut(\"abcdef\", 6)", Text(u"")},
      {u"Text.RightCut(\"abcdef\", 2)", Text(u"abcd")},
      {u"Text.RightCut(\"abcdef\", 6)", Text(u"")},
      {u"Text.RightCut(\"abc\", 5)", {}, kInvalidCall},
      {u"Text.RightCut(\"abc\", -1)", {}, kInvalidCall},
      {u"Text.Cut(\"abcdef\", 1, 2)", Text(u"bcd")},
      {u"Text.Cut(\"abcdef\", 3, 3)", Text(u"")},
      {u"Text.Cut(\"abcdef\", 6, 0)", Text(u"")},
      {u"Text.Cut(\"abcdef\", 4, 4)", {}, kInvalidCall},
      {u"Text.Cut(\"abcdef\", 7, 0)", {}, kInvalidCall},
      {u"Text.Cut(\"abcdef\", 0, 7)", {}, kInvalidCall},
      {u"Text.Cut(\"abcdef\", 1, -1)", {}, kInvalidCall},
      {u"Text.LeftCut(\"abc\", -1)", {}, kInvalidCall},
      // case-blind tests and searches
      {u"Text.StartsWith(\"Hello\", \"hE\")", Long(1)},
      {u"Text.StartsWith(\"Hello\", \"\")", Long(1)},
      {u"Text.StartsWith(\"Hello\", \"lo\")", Long(0)},
      {u"Text.EndsWith(\"Hello\", \"LO\")", Long(1)},
      {u"Text.Contains(\"Hello\", \"ELL\")", Long(1)},
      {u"Text.Contains(\"Hello\", \"x\")", Long(0)},
      {u"Text.Search(\"abcabc\", \"B\", 1, \"no\")", Long(2)},
      {u"Text.Search(\"abcabc\", \"b\", 3, \"no\")", Long(5)},
      {u"Text.Search(\"abcabc\", \"b\", 6, \"no\")", Long(0)},
      {u"Text.Search(\"abcabc\", \"b\", -1, \"yes\")", Long(5)},
      {u"Text.Search(\"abcabc\", \"b\", 4, \"yes\")", Long(2)},
      {u"Text.Search(\"abcabc\", \"x\", -1, \"yes\")", Long(0)},
      {u"Text.Search(\"abcabc\", \"b\", 0, \"no\")", {}, kInvalidCall},
      {u"Text.Search(\"abcAB\", \"ab\", 2, \"no\")", Long(4)},
      {u"Text.Search(\"abc\", \"a\", 9, \"no\")", Long(0)},
      {u"Text.Search(\"abc\", \"\", 4, \"no\")", Long(4)},
      {u"Text.Search(\"abc\", \"\", 5, \"no\")", Long(0)},
      {u"Text.Search(\"abc\", \"abcd\", 1, \"no\")", Long(0)},
      {u"Text.Search(\"abcabc\", \"BC\", 5, \"yes\")", Long(5)},
      {u"Text.Search(\"abcabc\", \"abc\", 5, \"yes\")", Long(4)},
      {u"Text.Search(\"abcabc\", \"c\", 99, \"yes\")", Long(6)},
      {u"Text.Search(\"abc\", \"abcd\", -1, \"yes\")", Long(0)},
      {u"Text.Search(\"abc\", \"\", -1, \"yes\")", Long(4)},
      {u"Text.Search(12321, 2, 3, \"no\")", Long(4)},
      // the Latin-1 letters fold too, but not the signs beside them
      {u"Text.Search(\"x\u00c9t\u00c9\", \"\u00e9\", 3, \"no\")", Long(4)},
      {u"Text.Search(\"\u00c9t\u00e9\", \"\u00c9T\", -1, \"yes\")", Long(1)},
      {u"Text.Search(\"a\u00d7\", \"\u00f7\", 1, \"no\")", Long(0)},
      {u"Text.Search(\"\u00df\", \"\u00ff\", 1, \"no\")", Long(0)},
      {u"Text.Search(\"@`\", \"`\", 1, \"no\")", Long(2)},
      {u"Text.Search(\"a B\", \" b\", 1, \"no\")", Long(2)},
      // replacement ignores case; splits and token counts are exact
      {u"Text.Replace(\"aAbA\", \"a\", \"x\")", Text(u"xxbx")},
      {u"Text.Replace(\"aaaa\", \"aa\", \"a\")", Text(u"aa")},
      {u"Text.Replace(\"abc\", \"\", \"x\")", Text(u"abc")},
      {u"Text.Replace(\"aaa\", \"aa\", \"b\")", Text(u"ba")},
      {u"Text.Replace(\"a-A-a\", \"A\", \"xyz\")", Text(u"xyz-xyz-xyz")},
      {u"Text.Replace(\"abAB\", \"ab\", \"-\")", Text(u"--")},
      {u"Text.Replace(\"ab\", \"abc\", \"x\")", Text(u"ab")},
      {u"Text.Replace(\"abc\", \"B\", \"\")", Text(u"ac")},
      {u"Text.Replace(12321, 2, 9)", Text(u"19391")},
      {u"Text.Replace(\"\u00c9t\u00e9 \u00e9t\u00c9\", \"\u00c9T\u00c9\", \"x\")", Text(u"x x")},
      {u"Text.Replace(\"\u00df\u00ff\u00d7\", \"\u00ff\u00f7\", \"y\")", Text(u"\u00df\u00ff\u00d7")},
      {u"Text.Split(\"a,B,,c\", \",\")",
       Variant::Array(kVarString, {Text(u"a"), Text(u"B"), Text(u""), Text(u"c")})},
      {u"Text.Split(\"aXbxc\", \"x\")", Variant::Array(kVarString, {Text(u"aXb"), Text(u"c")})},
      {u"Text.Split(\"a,b\", \"\")", Variant::Array(kVarString, {Text(u"a,b")})},
      {u"Text.TokenCount(\"aaaa\", \"aa\")", Long(2)},
      {u"Text.TokenCount(\"aAaa\", \"aa\")", Long(1)},
      {u"Text.TokenCount(\"aaaa\", \"\")", Long(0)},
      {u"Text.Combine(\"ab\", 5)", Text(u"ab5")},
      // padding
      {u"Text.PadLeft(7, 0, 3)", Text(u"007")},
      {u"Text.PadRight(\"ab\", \"xyz\", 7)", Text(u"abxyzxy")},
      {u"Text.PadCenter(\"ab\", \"xyz\", 9)", Text(u"xyzabxyzx")},
      {u"Text.PadCenter(\"ab\", \"xyz\", 7)", Text(u"xyabxyz")},
      {u"Text.PadCenter(\"ab\", \"-\", 5)", Text(u"-ab--")},
      {u"Text.PadLeft(\"abcdef\", \"x\", 3)", Text(u"abcdef")},
      {u"Text.PadCenter(\"abcdef\", \"x\", 3)", Text(u"abcdef")},
      {u"Text.PadLeft(\"ab\", \"\", 5)", {}, "Invalid padding text."},
      {u"Text.PadCenter(\"ab\", \"\", 5)", {}, "Invalid padding text."},
      // money and timer texts
      {u"Text.FormatMoney(0.5)", Text(u"$0.50")},
      {u"Text.FormatMoney(12.05)", Text(u"$12.05")},
      {u"Text.CMoney(7)", Text(u"$7.00")},
      {u"Text.FormatMoney(0.995)", Text(u"$1.00")},
      {u"Text.FormatMoney(-1.25)", Text(u"-$1.25")},
      {u"Text.FormatTimer(65000, 0, 0)", Text(u"01:05")},
      {u"Text.FormatTimer(5000, 0, 0)", Text(u"5")},
      {u"Text.FormatTimer(5000, 1, 0)", Text(u"05")},
      {u"Text.FormatTimer(5000, 2, 0)", Text(u"00:05")},
      {u"Text.FormatTimer(3725000, 0, 0)", Text(u"01:02:05")},
      {u"Text.FormatTimer(65250, 0, 2)", Text(u"01:05.25")},
  };
  // Cases run one after another, each checked for its value or its logged error.
  ExpectExpressionCases(cases);
}

// 0 * -1.5 is a negative zero: every text made of it reads "0", and an error
// that quotes it writes "0" into ERROR.LOG.
TEST_F(TextFunctionsTest, ANegativeZeroReadsAsZero) {
  // Only the value 0 * -1.5 is read as "0"; the sign is never written, so Replace finds no "-" in
  // it and PadLeft gives "000". -0.5 keeps its "-", and PadLeft fills in front of the whole text,
  // giving "0-0.5".
  const ExpressionCase cases[] = {
      {u"Text.Combine(0 * -1.5, \"\")", Text(u"0")},
      {u"Text.Combine(\"x\", 0 / -4)", Text(u"x0")},
      {u"Text.Length(0 * -1.5)", Long(1)},
      {u"Text.Left(0 * -1.5, 2)", Text(u"0")},
      {u"Text.PadLeft(0 * -1.5, 0, 3)", Text(u"000")},
      {u"Text.Replace(0 * -1.5, \"-\", \"minus \")", Text(u"0")},
      {u"Text.Search(0 * -1.5, \"-\", 1, \"no\")", Long(0)},
      {u"Text.FormatMoney(0 * -1.5)", Text(u"$0.00")},
      // the negative numbers beside it keep their sign
      {u"Text.Combine(1 * -1.5, \"\")", Text(u"-1.5")},
      {u"Text.PadLeft(-0.5 * 1, 0, 5)", Text(u"0-0.5")},
      {u"\"a\" - 0 * -1.5", {}, "Mathematical operator does not work with these parameters: \"a\" and/or \"0\"."},
  };
  ExpectExpressionCases(cases);
}

// The searched text is read where the variable keeps it: the variable is
// left as it was and a second function reads it again unchanged.
TEST_F(TextFunctionsTest, ReplaceAndSearchLeaveTheTextVariableAsItWas) {
  // Replace folds case, so both X and x become "-", giving "a-b-". The backward Search finds "B"
  // at 3, so r is "a-b-3", and t still reads "aXbx" at the end.
  EXPECT_EQ(RunScript(u"LOCAL t\r\nLOCAL r\r\nSET t = \"aXbx\"\r\n"
                      u"SET r = Text.Replace(t, \"x\", \"-\") & Text.Search(t, \"B\", -1, \"yes\")\r\n"
                      u"Return(r & t)"),
            Text(u"a-b-3aXbx"));
  // An empty LastError shows that neither function logged anything.
  EXPECT_EQ(LastError(), "");
}

// A width or a replacement beyond what a script text may hold fails before
// the memory is asked for.
TEST_F(TextFunctionsTest, OversizedTextsAreOutOfMemoryErrors) {
  // A frame is pushed so that Call has one to run in.
  PushCallFrame(CallFrame(), kiv::Script());
  for (const char16_t* name : {u"Text.PadLeft", u"Text.PadRight", u"Text.PadCenter"}) {
    // A width of 2000000000 is refused for each of the three pad functions with the same raised
    // text.
    EXPECT_EQ(Raised([&] { Call(name, {Text(u"a"), Text(u"x"), Long(2000000000)}); }), "7 Out of memory");
  }
  // A small width raises nothing; Raised reports "no error" in that case.
  EXPECT_EQ(Raised([&] { Call(u"Text.PadLeft", {Text(u"a"), Text(u"x"), Long(5)}); }), "no error");
  // 1,048,576 "a" characters, each matched by the case-blind "A". With 64 "b"s per match the
  // result would be 64 times as long and is refused, while "bb" doubles it and passes, so the
  // limit lies between those two sizes.
  const std::u16string big(1024 * 1024, u'a');
  const std::u16string replacement(64, u'b');
  EXPECT_EQ(Raised([&] {
              Call(u"Text.Replace", {Variant::Text(big), Text(u"A"), Variant::Text(replacement)});
            }),
            "7 Out of memory");
  const ScriptValue replaced = Call(u"Text.Replace", {Variant::Text(big), Text(u"A"), Text(u"bb")});
  // Each of the 1,048,576 matches becomes two characters, so the result is exactly twice the input
  // length.
  EXPECT_EQ(replaced.value.AsText().size(), 2u * big.size());
}

}  // namespace
}  // namespace kiv::test
