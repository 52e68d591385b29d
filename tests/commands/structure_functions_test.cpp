// Structure functions run from scripts: comparisons, logic, choosing,
// switching, calling by a computed name and evaluating script text.
#include "data/script_record.h"
#include "internal_commands_fixture.h"
#include "script/waits.h"

namespace kiv::test {
namespace {

Variant Text(const char16_t* text) { return Variant::Text(text); }
Variant Long(std::int32_t v) { return Variant::Long(v); }

using StructureFunctionsTest = InternalCommandsTest;

// Each case is script expression text, the expected Variant and, where given, the error message
// the call must log, in which case the expected value is left empty.
TEST_F(StructureFunctionsTest, ComparisonsLogicChoicesAndSwitches) {
  // Equal("5", 5.0) gives 1 because the text "5" compares as the number 5, and Equal("5", "5.0")
  // shows that two numeric-looking texts compare as numbers too. Strict comparison neither trims
  // nor folds case, so " A" and "a" differ. Choose(1.4, "a", "b") rounds 1.4 down to 1 and picks
  // "a". In the Switch case with "no", "yes" and "bogus", "yes" is true first, so the invalid
  // "bogus" is never read and raises nothing.
  ExpectExpressionCases({
      {u"Structure.IIf(1, \"a\", \"b\")", Text(u"a")},
      {u"Structure.IfSwitch(\"no\", \"a\", \"b\")", Text(u"b")},
      {u"Structure.IIf(\"maybe\", 1, 2)", {}, "Boolean \"maybe\" is invalid."},
      // numeric-looking values compare as numbers once a text is involved
      {u"Structure.Equal(\"5\", 5.0)", Long(1)},
      {u"Structure.Equal(\"5\", \"5.0\")", Long(1)},
      {u"Structure.Equal(\" A\", \"a\")", Long(0)},
      {u"Structure.NotEqual(\" A\", \"a\")", Long(1)},
      {u"Structure.GreaterThan(\"10\", 9)", Long(1)},
      {u"Structure.GreaterThan(\"b\", \"a\")", Long(1)},
      {u"Structure.LessThan(\"B\", \"a\")", Long(1)},
      {u"Structure.GreaterEqual(3, 3)", Long(1)},
      {u"Structure.LessEqual(4, 3)", Long(0)},
      {u"Structure.And(\"yes\", 1)", Long(1)},
      {u"Structure.And(\"yes\", \"off\")", Long(0)},
      {u"Structure.Or(0, \"on\")", Long(1)},
      {u"Structure.Not(\"\")", Long(1)},
      {u"Structure.Or(0, \"perhaps\")", {}, "Boolean \"perhaps\" is invalid."},
      // choices count from 1; the index is rounded once it is in range
      {u"Structure.Choose(2, \"a\", \"b\", \"c\")", Text(u"b")},
      {u"Structure.Choose(1.4, \"a\", \"b\")", Text(u"a")},
      {u"Structure.Choose(2, Collection.Make(7, 8))", Long(8)},
      {u"Structure.Choose(0, \"x\")", {}, "The index handle must be between 1 and 1."},
      {u"Structure.Choose(3, \"x\", \"y\")", {}, "The index handle must be between 1 and 2."},
      // the first true condition's value; later conditions are not converted
      {u"Structure.Switch(0, \"a\", 1, \"b\")", Text(u"b")},
      {u"Structure.Switch(\"no\", \"a\", \"yes\", \"b\", \"bogus\", \"c\")", Text(u"b")},
      {u"Structure.Switch(0, \"a\")", Variant()},
      {u"Structure.Switch(Collection.Make(0, 1, 1, 2))", Long(2)},
      {u"Structure.Switch(0, \"a\", 1)", {}, "There must be an even number of parameters."},
      {u"Structure.Switch(\"bogus\", \"a\")", {}, "Boolean \"bogus\" is invalid."},
  });
}

TEST_F(StructureFunctionsTest, LooseComparisonTrimsAndFoldsTexts) {
  // Under loose matching " A" equals "a", and LessThan("B", "a") turns from 1 to 0: the folded "b"
  // is not less than "a".
  SetLooseNameMatching(true);
  EXPECT_EQ(RunScript(u"Return(Structure.Equal(\" A\", \"a\"))"), Long(1));
  EXPECT_EQ(RunScript(u"Return(Structure.LessThan(\"B\", \"a\"))"), Long(0));
  // EXPECT_EQ does not end the test, so this reset is always reached and later tests get strict
  // comparison back.
  SetLooseNameMatching(false);
}

// The chosen entry passes whole, so a reference stays an object.
TEST_F(StructureFunctionsTest, InlineIfPassesAReferenceOnWhole) {
  // A bare frame with an empty Script gives ScriptCallCommand a value stack to take its arguments
  // from.
  PushCallFrame(CallFrame(), kiv::Script());
  CallFrame& frame = TopFrame();
  // The condition is a plain 1, so IIf picks the entry that follows it: a kObjectCharacter
  // reference holding Long 3 with mapIndex 2.
  frame.valueStack = {ScriptValue{kValuePlain, Long(1), 0}, ScriptValue{kObjectCharacter, Long(3), 2},
                      ScriptValue{kValuePlain, Long(0), 0}, ScriptValue{}};
  frame.stackBase = 0;
  frame.valueStackTop = 2;
  ScriptValue object;
  ScriptValue result;
  // The command is called directly rather than from script text, so the entries reach IIf with
  // their kinds and map indexes untouched.
  ScriptCallCommand(SymbolIntern(u"Structure.IIf"), object, 2, result, kModeRead, Variant(), true);
  EXPECT_EQ(result.kind, kObjectCharacter);
  EXPECT_EQ(result.value, Long(3));
  EXPECT_EQ(result.mapIndex, 2);
  ScriptValue none;
  // With no arguments Switch takes zero as an even count, raises nothing and yields the value of a
  // default ScriptValue.
  EXPECT_EQ(Call(u"Structure.Switch", {}).value, none.value);
}

TEST_F(StructureFunctionsTest, CallByNameHandsOnTheLaterArgumentsAndDropsErrors) {
  // Every argument after the name is handed on: Text.Left("abcdef", 2) gives "ab".
  EXPECT_EQ(RunScript(u"Return(Structure.CallByName(\"Text.Left\", \"abcdef\", 2))"), Text(u"ab"));
  EXPECT_EQ(RunScript(u"Return(CallByName(\"Math.Max\", 3, 8))"), Long(8));
  // The log size is taken first so the next two calls can be shown to add no entry.
  const std::size_t before = ErrorLog().size();
  // Called directly, Text.Left with -1 logs "Invalid procedure call or argument". Through
  // CallByName the error is dropped and the empty result joins to "[]"; an unknown name does the
  // same.
  EXPECT_EQ(RunScript(u"Return(\"[\" & CallByName(\"Text.Left\", \"abc\", -1) & \"]\")"), Text(u"[]"));
  EXPECT_EQ(RunScript(u"Return(\"[\" & CallByName(\"NoSuchName\") & \"]\")"), Text(u"[]"));
  EXPECT_EQ(ErrorLog().size(), before) << LastError();
  // Without further arguments a computed property name is read and assigned.
  RunScript(u"SET CallByName(\"Cursor.AccelerometerY\") = 2.5");
  // The value assigned through the computed name reads back as a Single 2.5.
  EXPECT_EQ(RunScript(u"Return(CallByName(\"Cursor.AccelerometerY\"))"), Variant::Single(2.5f));
  // The SET wrote player 0's accelerometer state, so it is put back to 0 for the tests that
  // follow.
  playerInputStates[0].accelerometerY = 0;
}

TEST_F(StructureFunctionsTest, EvaluateRunsTheTextInAFrameOfItsOwn) {
  // The script count is taken first to show how many compiled scripts each evaluation adds.
  const std::size_t scripts = scriptTable.scripts.size();
  // Evaluate yields the Return value of its text, 2, and the caller adds 1 to it, giving 3.
  EXPECT_EQ(RunScript(u"LOCAL n\r\nSET n = Structure.Evaluate(\"Return(2)\") + 1\r\nReturn(n)"), Long(3));
  EXPECT_EQ(scriptTable.scripts.size(), scripts + 2);  // the caller and the evaluated text
  // Several lines: each ends in CR LF; the text's locals are its own.
  EXPECT_EQ(
      RunScript(
          u"LOCAL a\r\nSET a = 1\r\nMark(Structure.Evaluate(\"LOCAL a\", \"SET a = 5\", \"Return(a)\"))\r\n"
          u"Return(a)"),
      Long(1));
  // Inside the evaluated text its own a is 5, while the caller's a stays 1.
  EXPECT_EQ(Marks(), std::vector<Variant>{Long(5)});
  // The arguments are joined with CR LF after each one, the last included.
  EXPECT_EQ(scriptTable.scripts.back().text, u"LOCAL a\r\nSET a = 5\r\nReturn(a)\r\n");
  // A collection argument supplies the lines just as separate arguments do.
  EXPECT_EQ(RunScript(u"Return(Structure.Evaluate(Collection.Make(\"Return(7)\")))"), Long(7));
  // A callTop of -1 shows every frame pushed for the evaluation has been popped.
  EXPECT_EQ(scriptEngine.callTop, -1);
}

TEST_F(StructureFunctionsTest, EvaluatedFailuresAreReportedInTheCallersTrigger) {
  GlobalVariable(u"deep", Text(u"Error(\"Deep\")"));
  // The error inside the evaluated text stops the caller as well, so Mark(2) never runs and only 1
  // is marked.
  EXPECT_EQ(ErrorOfScript(u"Mark(1)\r\nMark(Structure.Evaluate(deep))\r\nMark(2)"), "Deep");
  EXPECT_EQ(Marks(), std::vector<Variant>{Long(1)});
  const std::string log = ErrorLog();
  // rfind picks the latest report, so entries logged earlier in the run cannot satisfy the
  // searches below.
  const std::size_t at = log.rfind("Error: Deep\r\n");
  ASSERT_NE(at, std::string::npos);
  // The trace names the evaluated line with "in" and the caller's line with "from", both after the
  // report at position at.
  EXPECT_NE(log.find("]: Error(\"Deep\")\r\n  in ", at), std::string::npos) << log.substr(at);
  EXPECT_NE(log.find("]: Mark(Structure.Evaluate(deep))\r\n  from ", at), std::string::npos)
      << log.substr(at);
  EXPECT_NE(log.find("  from ", at), std::string::npos) << log.substr(at);

  // Runaway evaluation meets the call stack's limit.
  GlobalVariable(u"again", Text(u"Return(Structure.Evaluate(again))"));
  // The global again evaluates itself, and each level pushes a frame until the call stack refuses
  // another.
  EXPECT_EQ(ErrorOfScript(u"Return(Structure.Evaluate(again))"),
            "Trigger or custom event has executed itself recursively too many times.");
  // The frames are all unwound even after the recursion limit stops the script.
  EXPECT_EQ(scriptEngine.callTop, -1);

  // A wait could never resume.
  const std::size_t waits = waitingScripts.size();
  EXPECT_EQ(ErrorOfScript(u"Structure.Evaluate(\"Pause(10)\")"), "Evaluated script text cannot wait.");
  // The waiting list keeps its size, so a refused Pause leaves no entry behind.
  EXPECT_EQ(waitingScripts.size(), waits);
}

TEST_F(StructureFunctionsTest, EvaluatedTextTheCompilerCannotReadRunsNothing) {
  const std::size_t scripts = scriptTable.scripts.size();
  // "SET x" does not compile, so Evaluate yields an empty value and "[]" results.
  EXPECT_EQ(RunScript(u"Return(\"[\" & Structure.Evaluate(\"SET x\") & \"]\")"), Text(u"[]"));
  EXPECT_EQ(scriptTable.scripts.size(), scripts + 1);  // only the caller
}

// A literal past the float range stops the text's compilation, so neither a
// SET nor a call nor a condition ever sees an infinity.
TEST_F(StructureFunctionsTest, EvaluatedTextWithALiteralPastTheFloatRangeRunsNothing) {
  // One followed by 400 zeros is 10^400, past both the float maximum of about 3.4e38 and the
  // double maximum of about 1.8e308.
  const std::u16string huge = u"1" + std::u16string(400, u'0');
  // Each text is the argument list for one Evaluate call. The huge literal sits in a SET, in a
  // call argument placed after a harmless Mark(1), and in an IF condition.
  const std::u16string texts[] = {
      u"\"SET g = " + huge + u"\"",
      u"\"Mark(1)\", \"SET g = Math.Max(1, " + huge + u")\"",
      u"\"IF " + huge + u" > 1\", \"Mark(1)\", \"ENDIF\"",
  };
  // g starts at 7, so reading 7 after each run shows no SET reached it.
  GlobalVariable(u"g", Long(7));
  for (const std::u16string& text : texts) {
    // Only the first 20 characters label a failure, which is enough to tell the three texts apart.
    SCOPED_TRACE(Utf16ToUtf8(text.substr(0, 20)));
    // The calls log is emptied before each run, so staying empty shows that even Mark(1), on the
    // line before the bad literal, never ran.
    calls_.clear();
    EXPECT_EQ(RunScript(u"Return(\"[\" & Structure.Evaluate(" + text + u") & \"]\")"), Text(u"[]"));
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(RunScript(u"Return(g)"), Long(7));
  }
}

}  // namespace
}  // namespace kiv::test
