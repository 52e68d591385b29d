// Scripts the package stores already compiled, run as they are read: a
// statement whose call was left open at the end of the line (the tokens older
// compilers wrote for a missing ")") raises its error when it runs, where it
// stored Empty, dropped the call or failed with the engine's stack error.
// Well-formed stored calls run as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "running_sample_game.h"
#include "support/script_writer.h"

namespace kiv::test {
namespace {

struct StoredRow {
  std::u16string line;  // as written; the text stored with the tokens
  std::uint8_t kind = kStatementLine;
  // The tokens stored for the line; empty: those the compiler gives today.
  std::vector<ScriptTokenFixture> tokens;
  std::int32_t result = 0;  // the global Result after the run
  std::string error;        // the first line the run adds to the error log
};

ScriptTokenFixture Token(std::uint8_t kind, Variant value = Variant()) {
  return {kind, std::move(value), {}};
}
ScriptTokenFixture Name(std::uint8_t kind, const std::u16string& name) {
  return Token(kind, Variant::Text(name));
}
ScriptTokenFixture Op(char16_t op) {
  return Token(kTokenOperator, Variant::Byte(static_cast<std::uint8_t>(op)));
}

const char kOpenCall[] = "Error: A call is not closed: its \")\" is missing.";

// Each row is the first line of a custom event that then sets Reached and
// returns 1. The old tokens end the open call at its start marker: neither
// the called name nor the last argument was stored.
const std::vector<StoredRow>& Rows() {
  static const std::vector<StoredRow> rows = {
      {u"SET Result = Math.Abs(-5",
       kStatementSet,
       {Token(kTokenCallStart), Token(kTokenSetMarker), Name(kTokenSymbol, u"Result")},
       0,
       kOpenCall},
      {u"SET Result = 1 + Math.Abs(-5",
       kStatementSet,
       {Token(kTokenNumber, Variant::Long(1)), Op(u'+'), Token(kTokenCallStart), Token(kTokenApply),
        Token(kTokenSetMarker), Name(kTokenSymbol, u"Result")},
       0,
       kOpenCall},
      {u"SET Result = Math.Max(1, 2",
       kStatementSet,
       {Token(kTokenCallStart), Token(kTokenSeparator), Token(kTokenNumber, Variant::Long(1)),
        Token(kTokenSetMarker), Name(kTokenSymbol, u"Result")},
       0,
       kOpenCall},
      {u"Math.Abs(-5", kStatementLine, {Token(kTokenCallStart)}, 0, kOpenCall},
      {u"IF 1 = Math.Abs(-1",
       kStatementIf,
       {Token(kTokenNumber, Variant::Long(1)), Op(u'='), Token(kTokenCallStart), Token(kTokenApply)},
       0,
       kOpenCall},
      // Well-formed stored calls, nested and in brackets.
      {u"SET Result = Math.Max(1, Math.Abs(-3))", kStatementSet, {}, 3, ""},
      {u"SET Result = -(1 + Math.Abs(-5))", kStatementSet, {}, -6, ""},
      {u"IF 1 = Math.Abs(-1)", kStatementIf, {}, 9, ""},
      {u"SET Result = Math.Max(2, Text.Length(\"abcd\"))", kStatementSet, {}, 4, ""},
  };
  return rows;
}

std::u16string EventName(std::size_t row) { return u"Open" + Utf8ToUtf16(std::to_string(row)); }

// The event's text; an IF row sets Result to 9 inside its branch.
std::u16string EventText(const StoredRow& row) {
  std::u16string text = row.line + u"\r\n";
  if (row.kind == kStatementIf) text += u"SET Result = 9\r\nENDIF\r\n";
  return text + u"SET Reached = 1\r\nReturn(1)";
}

CustomEventFixture StoredEvent(std::size_t index) {
  const StoredRow& row = Rows()[index];
  // The compiler gives the stored form of the event; an old row's first
  // statement takes the tokens older compilers wrote instead.
  ScriptFixture script = CompiledScriptFixture(Compiled(EventText(row)));
  EXPECT_EQ(script.statements.at(0).kind, row.kind) << Utf16ToUtf8(row.line);
  if (!row.tokens.empty()) script.statements.at(0).tokens = row.tokens;
  CustomEventFixture event;
  event.id.bytes.fill(static_cast<std::uint8_t>(0x70 + index));
  event.name = EventName(index);
  event.displayName = event.name;
  event.script = std::move(script);
  return event;
}

class StoredOpenCallTest : public RunningSampleGameTest {
 protected:
  void SetUp() override {
    RunningSampleGameTest::SetUp();
    SampleGameChanges changes;
    changes.globals = [](GlobalListsFixture& globals) {
      globals.variables.emplace_back(u"Result", Variant::Long(0));
      globals.variables.emplace_back(u"Reached", Variant::Long(0));
    };
    for (std::size_t i = 0; i < Rows().size(); ++i) changes.moreEvents.push_back(StoredEvent(i));
    const ByteList bytes = SampleGamePackage(changes).Build();
    package.packageEntries = PackageParse(bytes.data(), bytes.size(), kPackageOldNameLength);
    package.packagePath = "/games/sample/DATA.kRC";
    ResetGameData();
    LoadProjectState();
    ASSERT_TRUE(LoadGameData());
    std::int32_t index = -2;
    std::u16string town = u"Town";
    ResolveMapReference(index, town, Identifier(), false, true);
    ASSERT_GE(index, 0);
    MathInit(dataSettings.gridCellSize, storedProjectSettings.mathInitValue);
    town_ = MapNamed(u"Town");
    ASSERT_GE(town_, 0);
  }

  static void SetGlobal(const std::u16string& name, Variant value) {
    std::uint8_t kind = 0;
    std::int32_t index = -1;
    ASSERT_TRUE(FindGlobalName(SymbolIntern(name), kind, index));
    GlobalVariableAt(index).value = std::move(value);
  }
};

TEST_F(StoredOpenCallTest, AStoredCallLeftOpenRaisesItsErrorAndWellFormedOnesRun) {
  for (std::size_t i = 0; i < Rows().size(); ++i) {
    const StoredRow& row = Rows()[i];
    SetGlobal(u"Result", Variant::Long(0));
    SetGlobal(u"Reached", Variant::Long(0));
    RunOnTown(u"LOCAL v\r\nSET v = Custom." + EventName(i));
    const Variant result = GlobalValue(u"Result");
    EXPECT_EQ(LastRunError(), row.error) << Utf16ToUtf8(row.line);
    EXPECT_EQ(result.Type(), kVarLong)
        << Utf16ToUtf8(row.line) << " stored \"" << Utf16ToUtf8(result.AsText()) << "\"";
    EXPECT_EQ(result.AsLong(), row.result) << Utf16ToUtf8(row.line);
    // An error stops the event at the faulty statement.
    EXPECT_EQ(GlobalValue(u"Reached").AsLong(), row.error.empty() ? 1 : 0) << Utf16ToUtf8(row.line);
  }
}

}  // namespace
}  // namespace kiv::test
