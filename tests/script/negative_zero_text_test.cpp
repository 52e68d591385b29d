// Scripts compiled from text and run: a negative zero that the arithmetic
// gives (0 * -1.5, a zero times a negative local) reads "0" wherever it
// becomes text, while as a number it stays one that equals 0.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "script/script_value_ops.h"
#include "script_test_fixture.h"

namespace kiv {
namespace {

class NegativeZeroTextTest : public test::ScriptEngineTest {
 protected:
  // Runs the statements after locals up (2.5), down (-2.5) and zero (0).
  void RunWithLocals(const std::u16string& statements) {
    RunText(u"LOCAL up\r\nLOCAL down\r\nLOCAL zero\r\nLOCAL r\r\n"
            u"SET up = 2.5\r\nSET down = -2.5\r\nSET zero = 0\r\n" +
            statements);
  }
};

TEST_F(NegativeZeroTextTest, ANegativeZeroJoinsAsZero) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"0 * -1.5 & \"\"", u"0"},
      {u"\"[\" & 0 * -1.5 & \"]\"", u"[0]"},
      {u"down * 0 & \"\"", u"0"},
      {u"0 / down & \"\"", u"0"},
      {u"zero * down & \"|\" & zero * up", u"0|0"},
      {u"-0.0 & \"\"", u"0"},
      // the values beside it keep their sign
      {u"down * 2 & \"\"", u"-5"},
      {u"down / 1000000 & \"\"", u"-2.5E-06"},
      {u"up * -0.5 & \"\"", u"-1.25"},
  };
  for (const auto& [expression, text] : cases) {
    SCOPED_TRACE(Utf16ToUtf8(expression));
    RunWithLocals(u"SET r = " + std::u16string(expression));
    const Variant r = Local(u"r");
    EXPECT_TRUE(r.IsText());
    EXPECT_EQ(r.AsText(), text);
  }
  EXPECT_EQ(ErrorLog(), "");
}

// In conditions and call arguments: its text is "0", its value equals 0 and
// is not below it, and a call receives the number itself.
TEST_F(NegativeZeroTextTest, ConditionsAndArgumentsSeeANumberEqualToZero) {
  RunWithLocals(
      u"SET r = zero * down\r\n"
      u"IF r & \"\" = \"-0\"\r\n"
      u"  Show(\"signed text\")\r\n"
      u"ELSEIF r & \"\" = \"0\"\r\n"
      u"  Show(\"text\", r & \"\", r)\r\n"
      u"ENDIF\r\n"
      u"IF r < 0\r\n"
      u"  Show(\"below\")\r\n"
      u"ELSEIF r = 0\r\n"
      u"  Show(\"equal\", 0 * -1.5 & \"\")\r\n"
      u"ENDIF");
  EXPECT_EQ(ErrorLog(), "");
  ASSERT_EQ(calls_.size(), 2u);
  ASSERT_EQ(calls_[0].arguments.size(), 3u);
  EXPECT_EQ(calls_[0].arguments[0], Variant::Text(u"text"));
  EXPECT_EQ(calls_[0].arguments[1], Variant::Text(u"0"));
  EXPECT_EQ(calls_[0].arguments[2].Type(), kVarDouble);
  EXPECT_TRUE(std::signbit(VarToDouble(calls_[0].arguments[2])));
  EXPECT_EQ(calls_[1].arguments, (std::vector<Variant>{Variant::Text(u"equal"), Variant::Text(u"0")}));
}

// An error that quotes the value writes "0" into ERROR.LOG.
TEST_F(NegativeZeroTextTest, AnErrorQuotesItAsZero) {
  RunWithLocals(u"SET r = \"a\" - zero * down");
  EXPECT_NE(ErrorLog().find("Error: Mathematical operator does not work with these parameters: \"a\" and/or "
                            "\"0\".\r\n"),
            std::string::npos)
      << ErrorLog();
}

}  // namespace
}  // namespace kiv
