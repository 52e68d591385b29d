// Script errors in the running sample game that quote names typed in the
// script: the notice on the screen and the error log keep every letter of the
// message and of the echoed source line, whatever the alphabet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/notices.h"
#include "running_sample_game.h"

namespace kiv::test {
namespace {

class ErrorReportInGameTest : public RunningSampleGameTest {
 protected:
  void SetUp() override {
    RunningSampleGameTest::SetUp();
    notices.clear();
  }
  // The sample game with exact name matching, so that messages quote names
  // as the script wrote them.
  void Start() {
    StartWithVaultUnloaded();
    storedProjectSettings.flags[22] = 0;
  }
  void TearDown() override {
    notices.clear();
    RunningSampleGameTest::TearDown();
  }
};

TEST_F(ErrorReportInGameTest, TheNoticeAndTheLogKeepTheLettersOfTheName) {
  Start();
  const GameRunningScope running;
  RunOnTown(u"LOCAL x\r\nSET x = Char(\"Жук\").X");

  const std::u16string shown = u"Error: Character \"Жук\" is not valid.   [2]: SET x = Char(\"Жук\").X   in ";
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].text.substr(0, shown.size()), shown) << Utf16ToUtf8(notices[0].text);
  // The log holds the same report in UTF-8, its lines apart.
  const std::string logged = ErrorLog().substr(logBefore_);
  EXPECT_EQ(logged.substr(0, logged.find("  in ")),
            "Error: Character \"Жук\" is not valid.\r\n  [2]: SET x = Char(\"Жук\").X\r\n");
}

// Each kind of message that quotes the script's own text or a name of the game.
TEST_F(ErrorReportInGameTest, EveryQuotingMessageKeepsTheLetters) {
  Start();
  struct Case {
    std::u16string script;
    std::string error;  // the first line the run adds to the log
  };
  const std::vector<Case> cases = {
      {u"SET x = Actor(\"Жук\").X", "Error: Actor \"Жук\" is not valid."},
      {u"SET x = Field(\"Жук\").X", "Error: Field \"Жук\" is not loaded."},
      {u"SET x = Door(\"Жук\").X", "Error: Door \"Жук\" is not loaded."},
      {u"SET x = CharTeam(\"Жук\")", "Error: Team \"Жук\" does not exist."},
      {u"Error(\"Жук ползёт\")", "Error: Жук ползёт"},
      {u"IF \"Жук\"\r\nENDIF", "Error: Boolean \"Жук\" is invalid."},
      {u"SET x = Map(\"Жук\").Title", "Error: Map file \"Жук\" cannot be found."},
      {u"LERP 500\r\nSET Gold = \"Жук\"", "Error: Duration cannot be used with text (\"Жук\")."},
      {u"SET x = Not \"Жук\"", "Error: Negation operator does not work with this parameter: \"Жук\"."},
      {u"SET x = \"Жук\" * 2",
       "Error: Mathematical operator does not work with these parameters: \"Жук\" and/or \"2\"."},
      {u"SET x = Actor(\"Guard\").Жук", "Error: Identifier \"Жук\" is not a property of actors."},
  };
  for (const Case& c : cases) {
    RunOnTown(u"LOCAL x\r\n" + c.script);
    EXPECT_EQ(LastRunError(), c.error) << Utf16ToUtf8(c.script);
  }
}

}  // namespace
}  // namespace kiv::test
