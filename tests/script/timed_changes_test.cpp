/*
 * Checks how a LERP duration line turns the SET that follows it into a timed change. RunText
 * queues the change in timedChanges instead of assigning it at once. Each Tick then moves the
 * target part of the way, assigns the exact end value on the last step and removes the entry.
 * Properties live in the fixture's properties_ map and globals in scriptGlobals. The tests cover
 * angles, colours, replacing and cancelling by object and arguments, values that cannot be timed,
 * a failing assignment, and pausing.
 */
#include "script/timed_changes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/angles.h"
#include "core/number_text.h"
#include "mathkiv/colors.h"
#include "script/script_value_ops.h"
#include "trigger_engine_fixture.h"

namespace kiv {
namespace {

using test::TriggerEngineTest;

constexpr std::int32_t kEvent = 600;

class TimedChangesTest : public TriggerEngineTest {
 protected:
  // Reads a fixture property through ToNumber, so Single and Long values both compare as doubles.
  double Number(const std::string& key) { return ToNumber(properties_[key]); }
};

TEST_F(TimedChangesTest, LerpMovesAValueInStepsAndEndsExactlyOnTheTarget) {
  const std::int32_t score = GlobalVariable(u"Score", Variant::Long(0));
  // The SET only queues the change, so the global still holds 0 until the first tick.
  RunText(u"LERP 1000\r\nSET Score = 100");
  ASSERT_EQ(timedChanges.size(), 1u);
  EXPECT_EQ(scriptGlobals.variables[static_cast<std::size_t>(score)].value, Variant::Long(0));
  std::vector<double> steps;
  // Ten ticks of 100 against a duration of 1000 each move a tenth of the way, so the value runs
  // 10, 20, and so on up to 100.
  for (int tick = 0; tick < 10; ++tick) {
    Tick(100);
    steps.push_back(ToNumber(scriptGlobals.variables[static_cast<std::size_t>(score)].value));
  }
  // The steps in between come from a fractional progress and are compared with a tolerance; the
  // last one below is compared exactly because the end value is assigned as given.
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(steps[static_cast<std::size_t>(k)], 10.0 * (k + 1), 1e-4);
  EXPECT_EQ(steps.back(), 100.0);
  EXPECT_TRUE(timedChanges.empty());

  // A tick longer than the duration finishes the change at once.
  RunText(u"LERP 1000\r\nSET Score = 40");
  Tick(1500);
  EXPECT_EQ(ToNumber(scriptGlobals.variables[static_cast<std::size_t>(score)].value), 40.0);
  EXPECT_TRUE(timedChanges.empty());
  // callTop -1 shows that no call frame is left open after the changes run, and the empty log
  // shows that no step reported an error.
  EXPECT_EQ(scriptEngine.callTop, -1);
  EXPECT_EQ(ErrorLog(), "");
}

// From 170 degrees to -170 degrees the short way crosses 180: a turn of +20 degrees rather than
// -340, so each of the ten ticks adds 2 degrees.
TEST_F(TimedChangesTest, AngleTurnsTheShortWay) {
  const float from = 170.0f * kPi / 180.0f;
  properties_["Direction"] = Variant::Single(from);
  RunText(u"LERP 1000\r\nSET Actor(\"a\").Direction = -2.9670597");  // -170 degrees
  double previous = from;
  for (int tick = 0; tick < 10; ++tick) {
    Tick(100);
    const double now = Number("Direction");
    EXPECT_NEAR(now - previous, 2.0 * kPi / 180.0, 1e-4) << "2 degrees a tick";
    previous = now;
  }
  // The end may be held as 190 degrees rather than -170, so the check takes the difference modulo
  // a full turn.
  EXPECT_NEAR(std::remainder(previous - (-170.0 * kPi / 180.0), 2.0 * kPi), 0.0, 1e-5);
}

// An angle is a Single: a target beyond its range overflows and starts nothing.
TEST_F(TimedChangesTest, AnAngleBeyondTheSingleRangeOverflowsAndStartsNothing) {
  properties_["Direction"] = Variant::Single(1.0f);
  const std::string before = ErrorLog();
  // 10^300 is far beyond the largest Single (about 3.4e38), so the SET fails with Overflow before
  // anything is queued, and the property keeps 1.
  EXPECT_EQ(RunText(u"LERP 1000\r\nSET Actor(\"a\").Direction = 10 ^ 300").Type(), kVarError);
  // rfind at position 0 checks that the log text added by this run begins with the message.
  EXPECT_EQ(ErrorLog().substr(before.size()).rfind("Error: Overflow\r\n", 0), 0u) << ErrorLog();
  EXPECT_TRUE(timedChanges.empty());
  EXPECT_EQ(properties_["Direction"], Variant::Single(1.0f));
}

TEST_F(TimedChangesTest, ColourFadesThroughColorLerp) {
  const std::uint32_t black = 0xFF000000u;
  const std::uint32_t white = 0xFFFFFFFFu;
  // -1 as a Long has the bits of 0xFFFFFFFF, white, so the fade below runs from opaque black to
  // opaque white.
  properties_["Color"] = Variant::Long(static_cast<std::int32_t>(black));
  RunText(u"LERP 1000\r\nSET Actor(\"a\").Color = -1");
  Tick(500);
  // At 500 of 1000 the colour must equal ColorLerp at 0.5; the plain mean of the two Longs,
  // (-16777216 + -1) / 2, gives a different value.
  const std::int32_t halfway = static_cast<std::int32_t>(ColorLerp(black, white, 0.5f));
  EXPECT_EQ(properties_["Color"], Variant::Long(halfway));
  EXPECT_NE(halfway, (static_cast<std::int32_t>(black) - 1) / 2) << "not the numeric mean";
  Tick(500);
  EXPECT_EQ(properties_["Color"], Variant::Long(-1));
}

// A timed change is keyed by object, property and argument list: X(1) and X(2) on "a" run
// together, a second LERP on X(1) replaces its change, a plain SET cancels one, and the same
// property on another actor runs beside.
TEST_F(TimedChangesTest, AssignmentsCancelAndReplaceByPropertyObjectAndArguments) {
  properties_["X/1"] = Variant::Long(0);
  properties_["X/2"] = Variant::Long(0);
  RunText(u"LERP 1000\r\nSET Actor(\"a\").X(1) = 100\r\nLERP 1000\r\nSET Actor(\"a\").X(2) = 100");
  EXPECT_EQ(timedChanges.size(), 2u) << "other arguments run beside";
  RunText(u"LERP 500\r\nSET Actor(\"a\").X(1) = 50");
  ASSERT_EQ(timedChanges.size(), 2u) << "the same arguments replace";
  // The replacement ends up last in the list, carrying the new end value 50 and the argument 1.
  EXPECT_EQ(timedChanges[1].end, Variant::Long(50));
  EXPECT_EQ(timedChanges[1].arguments, (std::vector<ScriptValue>{ScriptValue{kValuePlain, Variant::Long(1), 0}}));
  RunText(u"SET Actor(\"a\").X(2) = 7");
  ASSERT_EQ(timedChanges.size(), 1u) << "an assignment without duration cancels";
  // Besides cancelling the change, the plain SET assigns 7 at once.
  EXPECT_EQ(properties_["X/2"], Variant::Long(7));
  RunText(u"LERP 500\r\nSET Actor(\"other\").X(1) = 9");
  EXPECT_EQ(timedChanges.size(), 2u) << "another object runs beside";

  // The value the property already holds starts nothing and changes nothing.
  assigned_.clear();
  properties_["Y"] = Variant::Long(5);
  // Y already holds 5, so no change is queued and nothing is assigned, yet pendingDuration is
  // still cleared so the duration cannot carry over to a later SET.
  RunText(u"LERP 500\r\nSET Actor(\"a\").Y = 5");
  EXPECT_EQ(timedChanges.size(), 2u);
  EXPECT_TRUE(assigned_["Y"].empty());
  EXPECT_EQ(scriptEngine.pendingDuration, 0);
}

TEST_F(TimedChangesTest, ValuesThatCannotBeTimedAreScriptErrors) {
  properties_["Y"] = Variant::Long(5);
  // Nothing is reported as empty text, so it fails in the same way as "abc".
  const std::pair<const char16_t*, const char*> cases[] = {
      {u"LERP 500\r\nSET Actor(\"a\").Y = \"abc\"", "Duration cannot be used with text (\"abc\")."},
      {u"LERP 500\r\nSET Actor(\"a\").Y = Nothing", "Duration cannot be used with text (\"\")."},
      {u"LERP 500\r\nSET Actor(\"a\").Y = List", "Duration cannot be used with a collection."},
  };
  // The List handler answers with a one-element array, which gives the third case its collection.
  handlers_["List"] = [](const test::RecordedCall&, ScriptValue& result) {
    result.value = Variant::Array(kVarVariant, {Variant::Long(1)});
  };
  for (const auto& [text, message] : cases) {
    const std::string before = ErrorLog();
    EXPECT_EQ(RunText(text).Type(), kVarError);
    EXPECT_EQ(ErrorLog().substr(before.size()).rfind("Error: " + std::string(message) + "\r\n", 0), 0u)
        << ErrorLog();
    // The pending duration is cleared after each failure, so one case cannot leak its LERP into
    // the next.
    EXPECT_EQ(scriptEngine.pendingDuration, 0);
  }
  EXPECT_TRUE(timedChanges.empty());
}

TEST_F(TimedChangesTest, AFailingAssignmentIsLoggedAndDropsOnlyItsChange) {
  properties_["Explode"] = Variant::Long(0);
  properties_["Y"] = Variant::Long(0);
  // Explode's assignment fails when a tick applies it, as the log below shows.
  RunText(u"LERP 1000\r\nSET Actor(\"a\").Y = 10\r\nLERP 1000\r\nSET Actor(\"a\").Explode = 10");
  ASSERT_EQ(timedChanges.size(), 2u);
  // One tick moves Y a tenth of the way, to 1, and drops only the failing Explode change. It
  // leaves no frame open and clears the applying flag, and it logs the error with the change it
  // came from.
  Tick(100);
  ASSERT_EQ(timedChanges.size(), 1u);
  EXPECT_EQ(timedChanges[0].code, SymbolIntern(u"Y"));
  EXPECT_NEAR(Number("Y"), 1.0, 1e-5);
  EXPECT_EQ(scriptEngine.callTop, -1);
  EXPECT_FALSE(scriptEngine.applyingTimedChange);
  EXPECT_EQ(ErrorLog(), "Error: The property cannot take this value. (-1)\r\n  in timed change of Explode\r\n");
}

TEST_F(TimedChangesTest, GlobalIsChangedEvenWhenAnEarlierScriptLeftALocalOfItsName) {
  const std::int32_t score = GlobalVariable(u"Score", Variant::Long(0));
  RunText(u"LERP 1000\r\nSET Score = 100");
  RunText(u"LOCAL Score\r\nMark");  // leaves frame 0 with a local Score
  ASSERT_EQ(scriptEngine.callStack[0].locals.size(), 1u);
  // A tick covering the whole duration must still write the global, not the local Score left in
  // frame 0.
  Tick(1000);
  EXPECT_EQ(ToNumber(scriptGlobals.variables[static_cast<std::size_t>(score)].value), 100.0);
}

TEST_F(TimedChangesTest, NothingAdvancesWhileASystemMenuIsOpenOrTheChangeIsPaused) {
  properties_["Y"] = Variant::Long(0);
  RunText(u"LERP 1000\r\nSET Actor(\"a\").Y = 10");
  // While the system menu is reported open, a tick of 500 moves nothing.
  triggerHooks.SystemMenuOpen = [] { return true; };
  Tick(500);
  EXPECT_EQ(Number("Y"), 0.0);
  triggerHooks.SystemMenuOpen = [] { return false; };
  // Ticks during a pause are not counted either: after unpausing, 500 of 1000 gives half of 10, so
  // the skipped ticks added no progress.
  SetGamePaused(1);
  Tick(500);
  EXPECT_EQ(Number("Y"), 0.0);
  SetGamePaused(0);
  Tick(500);
  EXPECT_EQ(Number("Y"), 5.0);
}

}  // namespace
}  // namespace kiv
