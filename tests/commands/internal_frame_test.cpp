// The frame of the internal-command executor: keywords, variables, the result
// rule, property slots and identifiers that no command serves.
#include <algorithm>
#include <limits>

#include "commands/internal_call.h"
#include "commands/internal_selection.h"
#include "commands/property_slot.h"
#include "data/door_fields.h"
#include "data/fixed_identifiers.h"
#include "data/script_link.h"
#include "internal_commands_fixture.h"
#include "script/script_compiler.h"
#include "script/script_value_ops.h"
#include "script/slice_charge.h"

namespace kiv::test {
namespace {

using Frame = InternalCommandsTest;

// Both keywords end the script at once, so only the first Mark is recorded; only Quit sets the
// shell's quit request, which the fixture clears in SetUp before each run.
TEST_F(Frame, ExitStopsTheScriptAndQuitAlsoAsksTheLoopToEnd) {
  EXPECT_EQ(RunScript(u"Mark(1)\r\nExit\r\nMark(2)"), Variant());
  EXPECT_EQ(Marks(), Longs({1}));
  EXPECT_FALSE(shell.quitRequest);
  // The recorded calls are cleared so that the Quit run's marks are compared on their own.
  calls_.clear();
  RunScript(u"Mark(1)\r\nQuit\r\nMark(2)");
  EXPECT_EQ(Marks(), Longs({1}));
  EXPECT_TRUE(shell.quitRequest);
}

// Followed by an argument list, neither name is taken as its keyword: each falls through to the
// unknown-identifier message, and Quit(1) leaves the quit request unset.
TEST_F(Frame, KeywordsWithArgumentsAreUnknownIdentifiers) {
  EXPECT_EQ(ErrorOfScript(u"Exit(1)"),
            "Identifier \"Exit\" is not a variable, switch, custom event or internal command.");
  EXPECT_EQ(ErrorOfScript(u"Quit(1)"),
            "Identifier \"Quit\" is not a variable, switch, custom event or internal command.");
  EXPECT_FALSE(shell.quitRequest);
}

// A minus before a number written with an exponent, or before a name the
// number reader does not take, runs as the line reads or names what the
// author wrote; never the engine's own stack error.
TEST_F(Frame, AMinusBeforeAnExponentIsTheNumberOrTheNameThatWasWritten) {
  // Each case pairs the written right-hand side with the text ErrorOfScript must return, empty
  // when the script runs through; only the last one, "-1.5E", is refused, and its message names
  // "1.5E", the part after the minus.
  const std::pair<const char16_t*, const char*> cases[] = {
      {u"-1E+39", ""},
      {u"-1E5", ""},
      {u"- 1E+3", ""},
      {u"-(1E+3)", ""},
      {u"-1.5E", "Identifier \"1.5E\" is not a variable, switch, custom event or internal command."},
  };
  // Each case is a fresh script in which x is declared LOCAL, so Mark receives exactly what the
  // SET stored.
  for (const auto& [value, error] : cases) {
    EXPECT_EQ(ErrorOfScript(u"LOCAL x\r\nSET x = " + std::u16string(value) + u"\r\nMark(x)"), error)
        << Utf16ToUtf8(value);
  }
  // The recorded calls are never cleared in this loop, so they pile up: one mark from each of the
  // four cases that run, and none from the refused case, whose error ends its script before
  // Mark(x).
  EXPECT_EQ(Marks(), Longs({-1, -1, -1, -1}));
}

// Minuses and Not inside the arguments of real commands negate what they
// stand before, never an argument before them.
TEST_F(Frame, MinusesAndNotInsideCommandArgumentsReadAsWritten) {
  // Each case pairs an expression with the value Mark must receive; for example Math.Max(- -2, -(1
  // + 2)) is Max(2, -3) = 2, because the minus before the bracket negates only the bracket and
  // never the 2 before it.
  const std::pair<const char16_t*, std::int32_t> cases[] = {
      {u"Math.Abs(-(-3))", 3},   {u"Math.Max(2, - -3)", 3},   {u"Math.Max(- -2, -(1 + 2))", 2},
      {u"Math.Abs(-(1 + 2))", 3}, {u"Math.Max(2, Not -1)", 2}, {u"Math.Min(-Not 0, 5)", -1},
  };
  for (const auto& [value, expected] : cases) {
    // Cleared for each case so that Marks holds only the value from this case.
    calls_.clear();
    EXPECT_EQ(ErrorOfScript(u"LOCAL x\r\nSET x = " + std::u16string(value) + u"\r\nMark(x)"), "")
        << Utf16ToUtf8(value);
    EXPECT_EQ(Marks(), Longs({expected})) << Utf16ToUtf8(value);
  }
}

// A call whose ")" is missing at the end of the line closes there, innermost
// first among the calls and brackets still open, as the real commands read
// it: functions, collection and table items, a custom event, and a command
// on an object. None stores Empty or fails with the engine's stack error.
TEST_F(Frame, ACallLeftOpenAtTheEndOfALineClosesThere) {
  // The bag holds 4, 5 and 6, so Collection.Item(bag, 2) must give 5 and Item(bag, Math.Abs(-3))
  // must give 6.
  Collection(u"bag", Longs({4, 5, 6}));
  // A 2 by 2 by 1 grid whose cells all start at 0; the cell at (1, 0, 0) is set to 7, which
  // Table.Item(grid, 2, 1, 1) must read, each script index being one above the cell's.
  Table(u"grid", 2, 2, 1);
  scriptGlobals.tables[0].Cell(1, 0, 0) = Variant::Long(7);
  // Builds a custom event Sum with two NUMBER parameters that returns their sum. It is compiled,
  // linked and registered before it joins gameData, so that Custom.Sum can be called from the
  // cases below.
  CustomEvent sum;
  sum.name = u"Sum";
  sum.eventSymbol = SymbolIntern(u"Custom.Sum");
  for (const char16_t* parameter : {u"a", u"b"}) {
    sum.parameters.push_back({parameter, u"NUMBER"});
    // The frame template gives the compiled script its slots for a and b, in the same order as the
    // declared parameters.
    sum.script.frameTemplate.parameters.push_back({SymbolIntern(parameter), Variant()});
  }
  sum.script.text = u"Return(a + b)";
  CompileScript(sum.script);
  LinkScript(sum.script, true);
  RegisterScript(sum.script);
  gameData.customEvents.push_back(std::move(sum));

  // Worked example for the last case: Math.Max(1, 3 closes to 3, Custom.Sum(2, 3) gives 5, the
  // open bracket closes to 1 + 5 = 6, and the leading minus turns it into -6.
  const std::pair<const char16_t*, std::int32_t> cases[] = {
      {u"Math.Abs(-5", 5},
      {u"Math.Max(1, 2", 2},
      {u"-Math.Abs(5", -5},
      {u"1 + Math.Abs(-5", 6},
      {u"Math.Max(1, Math.Abs(-3", 3},
      {u"-(Math.Abs(-5", -5},
      {u"Math.Max(1, (2 + 3", 5},
      {u"Collection.Item(bag, 2", 5},
      {u"Collection.Item(bag, Math.Abs(-3", 6},
      {u"Table.Item(grid, 2, 1, 1", 7},
      {u"Custom.Sum(2, 3", 5},
      {u"-(1 + Custom.Sum(2, Math.Max(1, 3", -6},
  };
  for (const auto& [value, expected] : cases) {
    calls_.clear();
    EXPECT_EQ(ErrorOfScript(u"LOCAL x\r\nSET x = " + std::u16string(value) + u"\r\nMark(x)"), "")
        << Utf16ToUtf8(value);
    EXPECT_EQ(Marks(), Longs({expected})) << Utf16ToUtf8(value);
  }

  // One actor on map 0 makes relateActor 0 a real record for Actor("relate").
  gameData.maps[0].actors.resize(1);
  CallFrame frame;
  frame.ownerMap = 0;
  frame.relateActor = 0;
  calls_.clear();
  const std::size_t before = ErrorLog().size();
  // The Walk on the object is passed on to the actor executor, which the fixture records instead
  // of running, so the check reads its name, its object kind and its arguments, 1 and Abs(-2) = 2.
  Run(Load(u"Actor(\"relate\").Walk(1, Math.Abs(-2"), frame);
  // ASSERT stops the test before calls_[0] is read when nothing was recorded; the message shows
  // only the errors logged by this run.
  ASSERT_EQ(calls_.size(), 1u) << ErrorLog().substr(before);
  EXPECT_EQ(calls_[0].name, "Walk");
  EXPECT_NE(calls_[0].objectKind, kObjectNone);
  EXPECT_EQ(calls_[0].arguments, Longs({1, 2}));
}

TEST_F(Frame, DoorAndTurretKeywordsNeedTheirRelatedObjects) {
  // With no relate door in the frame, DOORACTION is refused with a message that points to the
  // Open/Close Door event.
  EXPECT_EQ(ErrorOfScript(u"DOORACTION"),
            "The \"Door Action\" event is meant to be used only in any system scripts relating to doors. Use the "
            "\"Open/Close Door\" event instead.");
  // TURRETMAIN run from RunScript, whose frame sets no actors, gives its usage error.
  EXPECT_EQ(ErrorOfScript(u"TURRETMAIN"), "Incorrect usage of TURRETMAIN.");
  CallFrame frame;
  frame.ownerMap = 0;
  frame.relateActor = 0;
  frame.thisActor = 5;  // a turret that is not on the map
  const std::size_t before = ErrorLog().size();
  // Here the frame names turret 5 while map 0 has no actors, so the lookup fails with "Subscript
  // out of range" rather than the usage error.
  Run(Load(u"TURRETMAIN"), frame);
  EXPECT_GT(ErrorLog().size(), before);
  EXPECT_EQ(LastError(), "Subscript out of range");
}

TEST_F(Frame, DoorActionOpensTheRelateDoorForTheRelateCharacter) {
  gameData.maps[0].doors.resize(2);
  gameData.maps[0].doors[1].openStyle = 0;  // records the opener only
  gameData.maps[0].actors.resize(4);
  // A heading is given to the relate character, actor 3 of the four placed on the map.
  gameData.maps[0].actors[3].heading = 1.5f;
  CallFrame frame;
  frame.ownerMap = 0;
  frame.relateDoor = 1;
  frame.relateActor = 3;
  // DOORACTION returns nothing and the script carries on after it, so Mark(1) is still recorded.
  EXPECT_EQ(Run(Load(u"DOORACTION\r\nMark(1)"), frame), Variant());
  // The door stores the relate character, actor 3, as its opener.
  EXPECT_EQ(DoorOpener(gameData.maps[0].doors[1]), 3);
  EXPECT_EQ(Marks(), Longs({1}));
  frame.relateDoor = 2;  // a door removed since the script began
  const std::size_t before = ErrorLog().size();
  Run(Load(u"DOORACTION"), frame);
  EXPECT_GT(ErrorLog().size(), before);
  EXPECT_EQ(LastError(), "Subscript out of range");
}

// Value 4 refers to a collection or table that does not exist, since only collection 0 was made;
// each command must raise error 9 before changing anything, and the check covers both value kinds.
TEST_F(Frame, AStaleCollectionOrTableIsErrorNineBeforeAnythingChanges) {
  Collection(u"bag", Longs({1}));
  PushCallFrame(CallFrame(), kiv::Script());
  CallFrame& frame = TopFrame();
  for (const std::int32_t kind : {kValueCollection, kValueTable}) {
    // The stack holds the stale object, then the argument 2, then an empty slot; the top is 1 and
    // the upper argument index passed below is also 1.
    frame.valueStack = {ScriptValue{kind, Variant::Long(4), 0}, ScriptValue{kValuePlain, Variant::Long(2), 0},
                        ScriptValue()};
    frame.stackBase = 0;
    frame.valueStackTop = 1;
    ScriptValue object;
    ScriptValue result;
    const char16_t* name = kind == kValueCollection ? u"Collection.Add" : u"Table.Clear";
    // The check that rfind("9 ", 0) returns 0 means the raised text begins with error number 9.
    EXPECT_EQ(Raised([&] { ScriptRunInternal(SymbolIntern(name), object, 1, result, kModeRead, Variant(), true); })
                  .rfind("9 ", 0),
              0u)
        << Utf16ToUtf8(name);
  }
  // Collection 0 still holds just 1, so the refused Collection.Add appended nothing.
  EXPECT_EQ(scriptGlobals.collections[0].elements, Longs({1}));
}

// Layers are added one at a time, first the global, then a parameter, a static and a local, and
// after each addition the newest layer must win. An assignment then goes to the first match, the
// local, and leaves the global alone.
TEST_F(Frame, VariablesAreSearchedFromLocalsToTablesFirstMatchWins) {
  const std::int32_t name = SymbolIntern(u"score");
  scriptGlobals.variables.push_back({name, Variant::Long(100)});
  CallFrame frame;
  PushCallFrame(frame, kiv::Script());
  EXPECT_EQ(Call(u"score", {}).value, Variant::Long(100)) << "the global, when no local has the name";
  TopFrame().parameters.push_back({name, Variant::Long(3)});
  EXPECT_EQ(Call(u"score", {}).value, Variant::Long(3)) << "a parameter hides the global";
  TopFrame().statics.push_back({name, Variant::Long(2)});
  EXPECT_EQ(Call(u"score", {}).value, Variant::Long(2)) << "a static comes before a parameter";
  TopFrame().locals.push_back({name, Variant::Long(1)});
  EXPECT_EQ(Call(u"score", {}).value, Variant::Long(1)) << "a local comes first";
  Call(u"score", {}, kModeAssign, Variant::Long(7));
  EXPECT_EQ(TopFrame().locals[0].value, Variant::Long(7));
  EXPECT_EQ(scriptGlobals.variables[0].value, Variant::Long(100)) << "the hidden global keeps its value";
}

// While a duration is pending, reading a local is refused with error -1, and reading a global of
// the same frame still works.
TEST_F(Frame, ADurationIsRefusedForLocalsButNotForGlobals) {
  const std::int32_t name = SymbolIntern(u"speed");
  scriptGlobals.variables.push_back({SymbolIntern(u"height"), Variant::Long(4)});
  PushCallFrame(CallFrame(), kiv::Script());
  TopFrame().locals.push_back({name, Variant::Long(1)});
  scriptEngine.pendingDuration = 500;
  EXPECT_EQ(Raised([&] { Call(u"speed", {}); }),
            "-1 Duration option cannot be used with local variables or parameters.");
  EXPECT_EQ(Call(u"height", {}).value, Variant::Long(4));
  // Cleared so that no duration stays pending after the test.
  scriptEngine.pendingDuration = 0;
}

TEST_F(Frame, SwitchesCollectionsAndTablesByName) {
  PushCallFrame(CallFrame(), kiv::Script());
  scriptGlobals.switches.push_back({SymbolIntern(u"lamp"), 0});
  Collection(u"bag", Longs({1, 2}));
  Table(u"grid", 2, 2, 1);

  // What is assigned to the switch, the state it then stores, and the value a read of it gives.
  struct SwitchCase {
    Variant assigned;
    std::int16_t state;
    std::int32_t reads;
  };
  // Text "yes" and the number 5 switch it on (state -1, which reads as 1); text "0" and "off"
  // switch it off.
  for (const SwitchCase& c : {SwitchCase{Variant::Text(u"yes"), -1, 1}, SwitchCase{Variant::Text(u"0"), 0, 0},
                              SwitchCase{Variant::Long(5), -1, 1}, SwitchCase{Variant::Text(u"off"), 0, 0}}) {
    Call(u"lamp", {}, kModeAssign, c.assigned);
    // The trace prints the length of the assigned value as lenient text.
    EXPECT_EQ(scriptGlobals.switches[0].state, c.state) << VarToTextLenient(c.assigned).size();
    EXPECT_EQ(Call(u"lamp", {}).value, Variant::Long(c.reads));
  }

  // Reading a collection's name gives a collection-kind value that holds its index, 0, and not its
  // elements.
  EXPECT_EQ(Call(u"bag", {}), (ScriptValue{kValueCollection, Variant::Long(0), 0}));
  EXPECT_EQ(Raised([&] { Call(u"bag", {}, kModeAssign, Variant::Long(3)); }),
            "-1 Cannot set a collection to something that is not a collection.");
  EXPECT_EQ(scriptGlobals.collections[0].elements, Longs({1, 2})) << "a refused assignment changes nothing";
  // Assigning an array replaces all of the elements, and assigning an empty array leaves the
  // collection empty.
  Call(u"bag", {}, kModeAssign, Variant::Array(kVarVariant, Longs({7, 8, 9})));
  EXPECT_EQ(scriptGlobals.collections[0].elements, Longs({7, 8, 9}));
  Call(u"bag", {}, kModeAssign, Variant::Array(kVarVariant, {}));
  EXPECT_TRUE(scriptGlobals.collections[0].elements.empty());

  // A table's name reads as its index, 0; assigning to it is refused and its four cells stay in
  // place.
  EXPECT_EQ(Call(u"grid", {}), (ScriptValue{kValueTable, Variant::Long(0), 0}));
  EXPECT_EQ(Raised([&] { Call(u"grid", {}, kModeAssign, Variant::Long(1)); }),
            "-1 Table \"grid\" cannot be assigned a value; use the Table commands to change its cells.");
  EXPECT_EQ(scriptGlobals.tables[0].cells.size(), 4u);
}

// The global variable Pause answers a bare Pause, but Pause(10) runs the command, whose result is
// a control value.
TEST_F(Frame, AVariableHidesACommandOnlyWithoutArguments) {
  PushCallFrame(CallFrame(), kiv::Script());
  Collection(u"list", Longs({4, 5}));
  scriptGlobals.variables.push_back({SymbolIntern(u"Pause"), Variant::Text(u"mine")});
  EXPECT_EQ(Call(u"Pause", {}).value, Variant::Text(u"mine"));
  const ScriptValue wait = Call(u"Pause", {Variant::Long(10)});
  EXPECT_EQ(wait.kind, kValueControl) << "with an argument Pause is the command";
  // A dotted name is never a variable.
  scriptGlobals.variables.push_back({SymbolIntern(u"Collection.Count"), Variant::Long(99)});
  // The dotted name runs as the command even though a variable has that name, and with no
  // collection argument the command refuses.
  EXPECT_EQ(Raised([&] { Call(u"Collection.Count", {}); }),
            "-1 Cannot use this command with something that is not a collection.");
}

// A name the executor answers as a script variable notes its dispatch as a
// variable's, which spares the interpreter's read of the clock after it; a
// command, a function or a keyword never does.
TEST_F(Frame, OnlyAScriptVariableNotesItsDispatchAsAVariables) {
  PushCallFrame(CallFrame(), kiv::Script());
  TopFrame().locals.push_back({SymbolIntern(u"count"), Variant::Long(1)});
  scriptGlobals.variables.push_back({SymbolIntern(u"score"), Variant::Long(100)});
  scriptGlobals.variables.push_back({SymbolIntern(u"Pause"), Variant::Text(u"mine")});
  scriptGlobals.switches.push_back({SymbolIntern(u"lamp"), 0});
  Collection(u"bag", Longs({1}));
  Table(u"grid", 1, 1, 1);
  struct Case {
    const char16_t* name;
    std::vector<Variant> arguments;
    std::int16_t mode;
    bool variable;
  };
  // Each case is one name, its arguments, the mode, and whether only a variable's dispatch must be
  // noted for it.
  const Case cases[] = {
      {u"count", {}, kModeRead, true},
      {u"count", {}, kModeAssign, true},
      {u"score", {}, kModeRead, true},
      {u"score", {}, kModeAssign, true},
      {u"lamp", {}, kModeRead, true},
      {u"bag", {}, kModeRead, true},
      {u"grid", {}, kModeRead, true},
      {u"Pause", {}, kModeRead, true},  // the variable hides the command
      {u"Pause", Longs({10}), kModeRead, false},
      {u"Math.Abs", Longs({-3}), kModeRead, false},
      {u"Exit", {}, kModeRead, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.name) + (c.mode == kModeAssign ? " assigned" : " read"));
    // The dispatch mark is taken before each call, so the check looks only at what this call
    // noted.
    const std::uint64_t dispatch = ScriptNextDispatch();
    // Every case passes 5 as the assigned value; the read cases ignore it.
    Call(c.name, c.arguments, c.mode, Variant::Long(5));
    EXPECT_EQ(ScriptOnlyVariableDispatched(dispatch), c.variable);
  }
  // The assigning cases for count and score stored 5 in the local and in the global.
  EXPECT_EQ(TopFrame().locals[0].value, Variant::Long(5));
  EXPECT_EQ(scriptGlobals.variables[0].value, Variant::Long(5));
}

// A script variable that the executor reads or assigns (a name that came into
// being after the script was linked) and that copies a long text or a large
// collection, after a fast stretch that let the statement budget grow to its
// most: each copy takes a second, and the slice ends after the first copy
// that passes 3000 ms, the 4th.
TEST_F(Frame, AVariableCopiedThroughTheExecutorEndsTheSliceAtTheFirstStatementPastIt) {
  // A text whose copy counts for more statements than any budget between two reads of the clock.
  const Variant longText =
      Variant::Text(std::u16string((std::size_t{kMaxClockInterval} + 1) * kTextCharactersPerStatement, u'a'));
  // Each case is the copying statement and the name whose dispatch moves the clock on by a second.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"SET text = late", u"late"},         // a long text read
      {u"SET late = big", u"late"},          // a long text assigned
      {u"SET lateBag = items", u"lateBag"},  // a large collection assigned
  };
  for (const auto& [copy, name] : cases) {
    SCOPED_TRACE(Utf16ToUtf8(copy));
    // The globals are rebuilt for each case, so a copy made by one case cannot carry into the
    // next.
    scriptGlobals.Reset();
    scriptGlobals.variables = {{SymbolIntern(u"big"), longText}};
    scriptGlobals.collections = {
        {SymbolIntern(u"items"), std::vector<Variant>(std::size_t{kMaxClockInterval} + 1, Variant::Long(1))}};
    // The script is loaded before late and lateBag exist, so those two names reach the executor at
    // run time.
    const std::int32_t script = Load(
        u"LOCAL n\r\nLOCAL m\r\nLOCAL text\r\n"
        u":fast\r\nSET n = n + 1\r\nIF n < 200000\r\nGOTO fast\r\nENDIF\r\n"
        u":top\r\nSET m = m + 1\r\n" +
        std::u16string(copy) + u"\r\nIF m < 16\r\nGOTO top\r\nENDIF");
    scriptGlobals.variables.push_back({SymbolIntern(u"late"), longText});
    scriptGlobals.collections.push_back({SymbolIntern(u"lateBag"), {}});

    // The clock stands still through the fast stretch and moves a second with each copy.
    const std::int32_t slow = SymbolIntern(name);
    // The fixture's executor is wrapped: after it serves the slow name, the test clock moves on by
    // 1000 ms; it is put back at the end of each case.
    const ScriptExecutor executor = scriptHooks.internalExecutor;
    scriptHooks.internalExecutor =
        [this, executor, slow](std::int32_t code, ScriptValue& object, std::int32_t upper,
                               ScriptValue& result, std::int16_t mode, const Variant& value, bool last) {
          executor(code, object, upper, result, mode, value, last);
          if (code == slow) now_ += 1000;
        };
    std::int32_t yields = 0;
    std::uint32_t yieldedAt = 0;
    // Counts each yield to the window system and notes the clock at that moment; once one yield
    // has happened the quit check returns true, so the run stops at its first yield.
    dataHooks.YieldToWindowSystem = [this, &yields, &yieldedAt] {
      ++yields;
      yieldedAt = now_;
    };
    dataHooks.QuitRequested = [&yields] { return yields > 0; };
    // The engine's tick stamp is set to the start time, so the elapsed time is measured from this
    // run.
    scriptEngine.Reset();
    const std::uint32_t start = now_;
    scriptEngine.tickStamp = start;

    CallFrame frame;
    frame.ownerMap = 0;
    // Stopped by the quit request, the run returns an error-typed value.
    EXPECT_EQ(Run(script, frame).Type(), kVarError);
    EXPECT_EQ(yields, 1);
    // Worked numbers: the copies push the clock to 1000, 2000, 3000 and then 4000 ms; 4000 is the
    // first past 3000, so the single yield comes at 4000 ms and m has reached 4.
    EXPECT_EQ(yieldedAt - start, 4000u);
    EXPECT_EQ(Local(u"m"), Variant::Long(4));
    scriptHooks.internalExecutor = executor;
  }
}

// An empty result takes the value with -1 in its last field; a second write appends it as text, 3
// then 4 giving "34"; a text result gets 1.5 appended as "a1.5" and keeps its 0.
TEST_F(Frame, AReadWritesAnEmptyResultOrAppendsAsText) {
  ScriptValue result;
  ScriptWriteResult(result, Variant::Long(3));
  EXPECT_EQ(result, (ScriptValue{kValuePlain, Variant::Long(3), -1}));
  ScriptWriteResult(result, Variant::Long(4));
  EXPECT_EQ(result.value, Variant::Text(u"34"));
  ScriptValue text{kValuePlain, Variant::Text(u"a"), 0};
  ScriptWriteResult(text, Variant::Single(1.5f));
  EXPECT_EQ(text, (ScriptValue{kValuePlain, Variant::Text(u"a1.5"), 0}));
}

TEST(PropertySlot, ConvertsThenClampsLongAndSingleButNotBooleanOrCurrency) {
  std::int32_t whole = 0;
  float single = 0.0f;
  std::uint8_t flag = 0;
  std::int64_t money = 0;
  struct Case {
    const char* what;
    PropertySlot::Type type;
    Variant value;
    double lower, upper;
    Variant reads;
    const char* error;
  };
  // Long rounds half to even (2.5 to 2, 3.5 to 4) and then clamps, so 300.4 becomes 300 and then
  // 255; 3e9 overflows with error 6 before any clamp, and "ten" is error 13. Boolean ignores its 5
  // to 6 clamp, so 9 reads as 1. Currency keeps four decimals, so 12.34567 becomes 123457 scaled,
  // and Byte rounds 200.6 to 201.
  const Case cases[] = {
      {"Long: half to even", PropertySlot::Type::kLong, Variant::Double(2.5), kClampLowest, kClampHighest,
       Variant::Long(2), nullptr},
      {"Long: half to even up", PropertySlot::Type::kLong, Variant::Double(3.5), kClampLowest, kClampHighest,
       Variant::Long(4), nullptr},
      {"Long: numeric text", PropertySlot::Type::kLong, Variant::Text(u"12"), kClampLowest, kClampHighest,
       Variant::Long(12), nullptr},
      {"Long: clamped after converting", PropertySlot::Type::kLong, Variant::Double(300.4), 0, 255,
       Variant::Long(255), nullptr},
      {"Long: below the lower clamp", PropertySlot::Type::kLong, Variant::Long(-5), 0, 255, Variant::Long(0),
       nullptr},
      {"Long: out of range before clamping", PropertySlot::Type::kLong, Variant::Double(3e9), 0, 255, Variant(),
       "6 Overflow"},
      {"Long: a word", PropertySlot::Type::kLong, Variant::Text(u"ten"), kClampLowest, kClampHighest, Variant(),
       "13"},
      {"Single: clamped", PropertySlot::Type::kSingle, Variant::Double(1.75), -1, 1, Variant::Single(1.0f),
       nullptr},
      {"Single: kept", PropertySlot::Type::kSingle, Variant::Double(0.25), -1, 1, Variant::Single(0.25f), nullptr},
      {"Single: beyond its range", PropertySlot::Type::kSingle, Variant::Double(1e300), kClampLowest, kClampHighest,
       Variant(), "6 Overflow"},
      {"Boolean: a word", PropertySlot::Type::kBoolean, Variant::Text(u"yes"), 0, 0, Variant::Byte(1), nullptr},
      {"Boolean: zero", PropertySlot::Type::kBoolean, Variant::Text(u"0"), 0, 0, Variant::Byte(0), nullptr},
      {"Boolean: no clamp", PropertySlot::Type::kBoolean, Variant::Long(9), 5, 6, Variant::Byte(1), nullptr},
      {"Currency: four decimals", PropertySlot::Type::kCurrency, Variant::Double(12.34567), 0, 1,
       Variant::CurrencyScaled(123457), nullptr},
      {"Byte: a number", PropertySlot::Type::kByte, Variant::Double(200.6), kClampLowest, kClampHighest,
       Variant::Byte(201), nullptr},
      {"Byte: clamped", PropertySlot::Type::kByte, Variant::Long(90), 0, 50, Variant::Byte(50), nullptr},
  };
  // All four fields are reset to zero for each case, so a refused assignment can be checked
  // against zero.
  for (const Case& c : cases) {
    whole = 0;
    single = 0.0f;
    flag = 0;
    money = 0;
    PropertySlot slot;
    switch (c.type) {
      case PropertySlot::Type::kLong:
        slot.BindLong(whole);
        break;
      case PropertySlot::Type::kSingle:
        slot.BindSingle(single);
        break;
      case PropertySlot::Type::kBoolean:
        slot.BindBoolean(flag);
        break;
      case PropertySlot::Type::kCurrency:
        slot.BindCurrency(money);
        break;
      case PropertySlot::Type::kByte:
        slot.BindByte(flag);
        break;
      case PropertySlot::Type::kNone:
        break;
    }
    // The clamp is set before the value is assigned, so the assignment uses it.
    slot.Clamp(c.lower, c.upper);
    std::string error = "no error";
    try {
      slot.Assign(c.value);
    } catch (const KivError& e) {
      error = std::to_string(e.Number()) + " " + e.what();
    }
    // Only a prefix of the error is compared. The error cases are only Long and Single, so the
    // slot must still read the zero it started with.
    if (c.error != nullptr) {
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
      EXPECT_EQ(slot.Read(), c.type == PropertySlot::Type::kLong ? Variant::Long(0) : Variant::Single(0.0f))
          << c.what << ": the field keeps its value";
    } else {
      EXPECT_EQ(error, "no error") << c.what;
      EXPECT_EQ(slot.Read(), c.reads) << c.what;
    }
  }
}

TEST_F(Frame, PropertyNamesWithoutAnObjectAreUnknownUnlessACustomEventClaimsThem) {
  // Thirty property names, each called with an argument and no object, must each give the
  // unknown-identifier message.
  const char16_t* names[] = {u"Born",         u"ChildActor",     u"Died",       u"Paused",     u"Simultaneous",
                             u"Delay",        u"Interval",       u"Proximity",  u"Count",      u"Time",
                             u"Sound",        u"Accelerating",   u"ChangeKeyMove", u"Extension", u"ExtensionStart",
                             u"ExtensionStop", u"Gas",           u"MaxGas",     u"Rising",     u"Turning",
                             u"Velocity",     u"WeaponAction",   u"TURRETMAIN", u"VEHICLEMAIN", u"Block",
                             u"Left",         u"Top",            u"Right",      u"Bottom",     u"Ceiling"};
  for (const char16_t* name : names) {
    EXPECT_EQ(ErrorOfScript(std::u16string(name) + u"(1)"),
              "Identifier \"" + Utf16ToUtf8(name) + "\" is not a variable, switch, custom event or internal command.")
        << Utf16ToUtf8(name);
  }
}

// Every identifier the internal executor serves without an object has its
// case: none is left to the fall-back's unknown-identifier error. The five
// keywords without arguments are served before the cases.
TEST(InternalSelection, EveryInternalCommandHasItsCase) {
  // Inclusive ranges of fixed codes, each of which must have an internal handler.
  const std::vector<std::pair<std::int32_t, std::int32_t>> ranges = {
      {1, 1},     {24, 24},   {37, 37},   {49, 49},   {61, 61},   {63, 63},   {86, 86},   {132, 148},
      {150, 150}, {156, 156}, {159, 159}, {162, 162}, {168, 168}, {179, 179}, {181, 191}, {206, 206},
      {215, 244}, {296, 330}, {332, 335}, {361, 382}, {393, 393}, {395, 395}, {406, 406}, {410, 410},
      {417, 538}, {586, 599}, {602, 607}, {613, 613}, {627, 630}, {679, 679}};
  for (const auto& [first, last] : ranges)
    for (std::int32_t code = first; code <= last; ++code)
      EXPECT_NE(InternalHandlerFor(code), nullptr) << code << " " << FixedIdentifierName(code);
  // Inert identifiers have none.
  for (const std::int32_t inert : {118, 539, 600, 608, 631, 670}) {
    EXPECT_EQ(InternalHandlerFor(inert), nullptr) << FixedIdentifierName(inert);
  }
}

TEST(InternalSelection, ListsTheCodesItServesForNoObject) {
  std::vector<std::string> served;
  // Each identifier served is listed for no object alone, and its name is collected for the counts
  // below.
  for (const ServedIdentifier& identifier : InternalExecutorServes()) {
    EXPECT_EQ(identifier.kinds, std::vector<std::int32_t>{kObjectNone});
    served.emplace_back(FixedIdentifierName(identifier.code));
  }
  // Keywords run before the selection, and the thirty property names have no case.
  // The camera view's "Screen." names take the fall-back.
  for (const char* absent : {"Exit", "Quit", "DOORACTION", "TURRETMAIN", "VEHICLEMAIN", "Count", "Born",
                             "Screen.Shake", "Screen.X"}) {
    // Keywords, property names and the camera view's Screen names must not appear among the served
    // names.
    EXPECT_EQ(std::count(served.begin(), served.end(), absent), 0) << absent;
  }
  for (const char* present : {"Actor", "Player", "Command", "Pause", "Return", "Collection.Add", "Collection.Cut",
                              "Table.Clear", "Table.Find", "Music.Play", "Music.WaitPlay", "Sound.PlayPos",
                              "Screen.HUD", "Screen.SizeY", "Shop.Show2", "Shop.Items"}) {
    // Each of these names must be listed exactly once; the sum below, 24 + 2 + 19 + 10 + 74 + 38 +
    // 118, comes to 285 served identifiers.
    EXPECT_EQ(std::count(served.begin(), served.end(), present), 1) << present;
  }
  // Then the main, message-box, cursor, inn and loading commands (74); the music,
  // sound, screen and shop commands (38); the structure, text, math, geometry,
  // colour, trigger-memory and remaining identifiers (118).
  EXPECT_EQ(served.size(), 24u + 2u + 19u + 10u + 74u + 38u + 118u);
}

}  // namespace
}  // namespace kiv::test
