/*
 * Tests that tokenize bare expressions and compile whole script texts, checking the tokens through
 * Render, which writes each token as a short word so that a whole statement compares as one
 * string. Operator tokens keep their place in the text, and each @ marks the point where one
 * operator is applied, so precedence shows in where the markers fall. Compiled scripts are also
 * checked for their statement kinds, source lines, node, jump targets, locals, statics and flags.
 * Each test starts from a symbol table that holds only the registered script identifiers.
 */
#include "script/script_compiler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/error.h"
#include "core/number_text.h"
#include "core/symbol_table.h"
#include "core/text_encoding.h"
#include "data/fixed_identifiers.h"
#include "data/script_codec.h"
#include "script/script_engine_setup.h"
#include "script/script_value_ops.h"
#include "support/script_writer.h"

namespace kiv {
namespace {

class ScriptCompilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first and the registration second. This gives a fixed name such as Cursor.X
    // the same symbol number in every test, and CursorXIsTheFixedSymbol expects 137.
    SymbolTableReset();
    RegisterScriptIdentifiers();
  }
};

// Tokens as one line: numbers, "texts", symbol names, neg, ( for a call start,
// call:Name, operator keys, @ for an apply marker, SET, "," and kw:N.
std::string Render(const ScriptStatement& statement) {
  // Words are joined by single blanks. Multi-character operators come out as one letter, as the
  // corpora below show: l for <=, g for >=, u for <>, A for And, O for Or, M for Mod and N for
  // Not.
  std::string out;
  for (const ScriptToken& token : statement.tokens) {
    if (!out.empty()) out += ' ';
    switch (token.kind) {
      case kTokenNumber:
        // An empty number value stands for a GOTO whose label was not found; the last statement of
        // StatementKindsAndLines renders as "empty".
        out += token.value.IsEmpty() ? "empty" : Utf16ToUtf8(VarToText(token.value));
        break;
      case kTokenString:
        out += '"' + Utf16ToUtf8(token.value.AsText()) + '"';
        break;
      case kTokenSymbol:
        // Symbol tokens hold the symbol's number as a Long, and SymbolName turns it back into
        // text.
        out += Utf16ToUtf8(SymbolName(token.value.AsLong()));
        break;
      case kTokenNegate:
        out += "neg";
        break;
      case kTokenCallStart:
        out += "(";
        break;
      case kTokenCall:
        out += "call:" + Utf16ToUtf8(SymbolName(token.value.AsLong()));
        break;
      case kTokenOperator:
        // The operator token's raw integer is a single character code, which is why each operator
        // renders as one character.
        out += static_cast<char>(token.value.RawInt());
        break;
      case kTokenApply:
        out += '@';
        break;
      case kTokenSetMarker:
        out += "SET";
        break;
      case kTokenSeparator:
        out += ',';
        break;
      default:
        // A token kind this switch does not know still shows up as kind plus its number. An
        // unexpected kind therefore makes a comparison fail instead of vanishing.
        out += "kind" + std::to_string(token.kind);
        break;
    }
  }
  return out;
}

// Only the expression tokenizer runs here, so the result has no SET marker and no statement kind.
std::string RenderExpression(const char16_t* text) {
  ScriptStatement statement;
  TokenizeExpression(statement, text);
  return Render(statement);
}

TEST_F(ScriptCompilerTest, ExpressionCorpus) {
  const std::pair<const char16_t*, const char*> corpus[] = {
      {u"a + b * c", "a + b * c @ @"},
      {u"(a + b) * c", "a + b @ * c @"},
      {u"a - b - c", "a - b @ - c @"},
      {u"a ^ b \\ c", "a ^ b \\ c @ @"},
      {u"a \\ b ^ c", "a \\ b @ ^ c @"},
      {u"7 * 3 \\ 2", "7 * 3 \\ 2 @ @"},
      {u"-2 ^ 2", "2 neg ^ 2 @"},
      {u"a * -b", "a * b neg @"},
      {u"Not a = b", "N a = b @ @"},
      {u"a <= b", "a l b @"},
      {u"a >= b", "a g b @"},
      {u"a <> b", "a u b @"},
      {u"a and b OR c", "a A b @ O c @"},
      {u"a Mod b + c", "a M b @ + c @"},
      {u"a & b = c", "a & b @ = c @"},
      {u"Android + 1", "Android + 1 @"},
      {u"1.5 + .5", "1.5 + 0.5 @"},
      {u"Cursor.X", "Cursor.X"},
      {u"f(a, b)", "( , a b call:f"},
      {u"f()", "( call:f"},
      {u"Math.Add(1, 2 * 3)", "( , 1 2 * 3 @ call:Math.Add"},
      {u"f(g(1), \"x, y\")", "( , ( 1 call:g \"x, y\" call:f"},
      {u"Actor(\"main\").X", "( \"main\" call:Actor X"},
      {u"\"it\" & \"s\"", "\"it\" & \"s\" @"},
      {u"a+ b", "a+.b"},
      // A call left open at the end of the text closes there, innermost first.
      {u"f(1", "( 1 call:f"},
      {u"f(1, g(2", "( , 1 ( 2 call:g call:f"},
      {u"1 + f(2", "1 + ( 2 call:f @"},
      {u"-(a * f((2", "a * ( 2 call:f @ neg"},
      {u"\"open", "\"open"},
  };
  for (const auto& [text, expected] : corpus) {
    // The source text is streamed with each failure so that the failing corpus entry can be told
    // apart.
    EXPECT_EQ(RenderExpression(text), expected) << Utf16ToUtf8(text);
  }
}

// Without blanks an operator character stays inside the operand it follows,
// so a number with an exponent is one operand (read as far as the number
// reader goes), and a minus before it is applied after it.
TEST_F(ScriptCompilerTest, AMinusBeforeAnOperandWithOperatorCharactersFollowsIt) {
  // The number reader stops before the exponent, so 1E+39 keeps only the 1. A minus before the
  // number becomes a neg after it, which makes 2 - 1E+39 tokenize as 2 - 1.
  const std::pair<const char16_t*, const char*> corpus[] = {
      {u"-1E+39", "1 neg"},         {u"-1E5", "1 neg"},           {u"-1.5E", "1.5E neg"},
      {u"- 1E+3", "1 neg"},         {u"-(1E+3)", "1 neg"},        {u"-1E-3", "1 neg"},
      {u"1E-3", "1"},               {u"2 - 1E+39", "2 - 1 @"},    {u"3 * -1E+3", "3 * 1 neg @"},
      {u"-a+b", "a+b neg"},         {u"f(-1E+3)", "( 1 neg call:f"},
  };
  for (const auto& [text, expected] : corpus) {
    EXPECT_EQ(RenderExpression(text), expected) << Utf16ToUtf8(text);
  }
}

// A unary minus follows the operand it stands before: the last one inside a
// bracket, the whole bracket when it stands before "(", and one negation per
// minus. Not where an operand is expected applies nothing on its left.
TEST_F(ScriptCompilerTest, UnaryMinusAndNotFollowTheirOperands) {
  // A neg is placed before any operator that follows its operand. In -(1 + 2) ^ 2 the bracket is
  // negated first and then squared. Not takes everything up to the next And or Or: in 2 * Not 0 +
  // 1 its operand is 0 + 1.
  const std::pair<const char16_t*, const char*> corpus[] = {
      {u"(x = -1)", "x = 1 neg @"},
      {u"(2 - -1) * 3", "2 - 1 neg @ * 3 @"},
      {u"-(1 + 2)", "1 + 2 @ neg"},
      {u"2 * -(1 + 2)", "2 * 1 + 2 @ neg @"},
      {u"-(1 + 2) ^ 2", "1 + 2 @ neg ^ 2 @"},
      {u"- -1", "1 neg neg"},
      {u"--1", "1 neg neg"},
      {u"-(-1)", "1 neg neg"},
      {u"-+1", "1 neg"},
      {u"f(2, - -3)", "( , 2 3 neg neg call:f"},
      {u"Not -1", "N 1 neg @"},
      {u"1 = Not 0", "1 = N 0 @ @"},
      {u"Not Not 1", "N N 1 @ @"},
      {u"-Not 0", "N 0 @ neg"},
      {u"2 * Not 0 + 1", "2 * N 0 + 1 @ @ @"},
      {u"1 + Not 0 Or 1", "1 + N 0 @ @ O 1 @"},
  };
  for (const auto& [text, expected] : corpus) {
    EXPECT_EQ(RenderExpression(text), expected) << Utf16ToUtf8(text);
  }
}

// Outside those forms the tokens stay what they were.
TEST_F(ScriptCompilerTest, OtherMinusAndNotFormsKeepTheirTokens) {
  // These forms render the same as their tokens in the text, with the neg or N placed directly
  // after its single operand.
  const std::pair<const char16_t*, const char*> corpus[] = {
      {u"-a * b", "a neg * b @"},
      {u"(-a + b) * c", "a neg + b @ * c @"},
      {u"-f(1) + 2", "( 1 call:f neg + 2 @"},
      {u"-Cursor.X", "Cursor.X neg"},
      {u"Not a And b", "N a @ A b @"},
      {u"a And Not b", "a A N b @ @"},
      {u"(Not a) = b", "N a @ = b @"},
      {u"a Or Not b = c", "a O N b = c @ @ @"},
      {u"2 -1", "2 - @"},
  };
  for (const auto& [text, expected] : corpus) {
    EXPECT_EQ(RenderExpression(text), expected) << Utf16ToUtf8(text);
  }
}

TEST_F(ScriptCompilerTest, CursorXIsTheFixedSymbol) {
  ScriptStatement statement;
  TokenizeExpression(statement, u"Cursor.X");
  // A dotted name such as Cursor.X is a single symbol token, not an object followed by a member.
  ASSERT_EQ(statement.tokens.size(), 1u);
  EXPECT_EQ(statement.tokens[0].value.AsLong(), 137);
}

// A comment, LOCAL, STATIC, NODE or a label makes no statement, so the first statement is the SET.
// Its sourceLine is 5, the zero-based index of its line in the text. NODE 4 sets the node of every
// statement that follows it.
TEST_F(ScriptCompilerTest, StatementKindsAndLines) {
  Script script;
  script.recompile = true;
  script.text =
      u"' a comment\r\nLOCAL n\r\nSTATIC s\r\nNODE 4\r\n:top\r\nSET n = n + 1\r\nIF n < 10\r\n  GOTO top\r\n"
      u"ELSEIF n = 10\r\nLERP 500\r\nELSE\r\nShow\r\nENDIF\r\nGOTO nowhere";
  CompileScript(script);
  ASSERT_EQ(script.statements.size(), 9u);
  const std::uint8_t kinds[] = {kStatementSet,    kStatementIf,    kStatementGoto,
                                kStatementElseIf, kStatementLerp,  kStatementElse,
                                kStatementLine,   kStatementEndIf, kStatementGoto};
  const std::int32_t lines[] = {5, 6, 7, 8, 9, 10, 11, 12, 13};
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(script.statements[i].kind, kinds[i]) << i;
    EXPECT_EQ(script.statements[i].sourceLine, lines[i]) << i;
    EXPECT_EQ(script.statements[i].node, 4) << i;
  }
  // A SET renders its value expression first, then the SET marker and the target.
  EXPECT_EQ(Render(script.statements[0]), "n + 1 @ SET n");
  EXPECT_EQ(Render(script.statements[1]), "n < 10 @");
  // A GOTO holds the index of the statement that follows its label; :top comes before the first
  // statement, so the index is 0.
  EXPECT_EQ(Render(script.statements[2]), "0");  // the label :top is statement 0
  EXPECT_EQ(Render(script.statements[3]), "n = 10 @");
  EXPECT_EQ(Render(script.statements[4]), "500");
  EXPECT_EQ(Render(script.statements[8]), "empty");  // no such label
  ASSERT_EQ(script.frameTemplate.locals.size(), 1u);
  EXPECT_EQ(SymbolName(script.frameTemplate.locals[0].symbol), u"n");
  // A local declared without a value starts as Long 0.
  EXPECT_EQ(script.frameTemplate.locals[0].value, Variant::Long(0));
  ASSERT_EQ(script.frameTemplate.statics.size(), 1u);
  EXPECT_EQ(SymbolName(script.frameTemplate.statics[0].symbol), u"s");
  // Compiling with recompile set clears that flag and sets hasStatements.
  EXPECT_FALSE(script.recompile);
  EXPECT_TRUE(script.hasStatements);
}

// The comment and the label make no statement, so the GOTO is statement 0 and jumps to index 0,
// which is the GOTO itself.
TEST_F(ScriptCompilerTest, LabelOnlyScriptGivesOneGotoToZero) {
  Script script;
  script.text = u"' comment\r\n:top\r\nGOTO top";
  CompileScript(script);
  ASSERT_EQ(script.statements.size(), 1u);
  EXPECT_EQ(script.statements[0].kind, kStatementGoto);
  EXPECT_EQ(script.statements[0].tokens[0].value, Variant::Long(0));
}

// A label after the last statement, alone or followed only by lines that make
// no statement, gets the statement count as its index.
TEST_F(ScriptCompilerTest, LabelAfterTheLastStatementGetsTheStatementCount) {
  // In the third case NODE 3 makes no statement, so the label gets index 1 even though only one
  // statement exists.
  const struct {
    const char16_t* text;
    std::size_t gotoIndex;
    std::size_t statements;
  } cases[] = {
      {u"GOTO done\r\nShow\r\n:done", 0, 2},
      {u"IF 1 = 1\r\nGOTO done\r\nENDIF\r\nShow\r\n:done\r\n' nothing after this\r\n\r\nLOCAL z", 1, 4},
      {u"GOTO done\r\n:done\r\nNODE 3", 0, 1},
  };
  for (const auto& c : cases) {
    Script script;
    script.text = c.text;
    CompileScript(script);
    ASSERT_EQ(script.statements.size(), c.statements) << Utf16ToUtf8(c.text);
    const ScriptStatement& jump = script.statements[c.gotoIndex];
    EXPECT_EQ(jump.kind, kStatementGoto);
    EXPECT_EQ(jump.tokens.at(0).value, Variant::Long(static_cast<std::int32_t>(c.statements)))
        << Utf16ToUtf8(c.text);
  }
}

// The target ends at the first = found outside brackets and outside quotes. The target may be a
// call, as with t(1, 2), and an = inside a quoted text stays part of that text.
TEST_F(ScriptCompilerTest, SetTakesTheFirstEqualsOutsideParentheses) {
  Script script;
  script.text = u"SET x = 5\r\nSET t(1, 2) = y + 1\r\nSET s = \"a = b\"";
  CompileScript(script);
  ASSERT_EQ(script.statements.size(), 3u);
  EXPECT_EQ(Render(script.statements[0]), "5 SET x");
  EXPECT_EQ(Render(script.statements[1]), "y + 1 @ SET ( , 1 2 call:t");
  EXPECT_EQ(Render(script.statements[2]), "\"a = b\" SET s");
}

// Header lines are numbered from -1 and text lines from 0. The footer gets the number after the
// last text line, here 2.
TEST_F(ScriptCompilerTest, HeaderAndFooterLines) {
  Script script;
  script.header = u"IF a = 1";
  script.footer = u"ENDIF";
  script.text = u"Show\r\nHide";
  CompileScript(script);
  ASSERT_EQ(script.statements.size(), 4u);
  EXPECT_EQ(script.statements[0].sourceLine, -1);
  EXPECT_EQ(script.statements[1].sourceLine, 0);
  EXPECT_EQ(script.statements[2].sourceLine, 1);
  EXPECT_EQ(script.statements[3].sourceLine, 2);

  // With no text, the header and footer alone produce no statements.
  Script empty;
  empty.header = u"IF a = 1";
  empty.footer = u"ENDIF";
  CompileScript(empty);
  EXPECT_TRUE(empty.statements.empty());
}

// A line the compiler cannot read, such as NODE with a name or SET without =, drops every
// statement. It leaves recompile set and hasStatements false. Locals declared before that line are
// kept, so only a counts, not b.
TEST_F(ScriptCompilerTest, UnreadableTextEmptiesTheStatementsAndKeepsVariables) {
  const char16_t* texts[] = {u"LOCAL a\r\nShow\r\nNODE x\r\nLOCAL b",
                             u"LOCAL a\r\nShow\r\nSET nothing\r\nLOCAL b"};
  for (const char16_t* text : texts) {
    Script script;
    script.recompile = true;
    script.text = text;
    CompileScript(script);
    EXPECT_TRUE(script.statements.empty());
    EXPECT_FALSE(script.hasStatements);
    EXPECT_TRUE(script.recompile);
    ASSERT_EQ(script.frameTemplate.locals.size(), 1u);  // read before the fault
  }
}

// A number literal past the float range is refused where it is compiled (6),
// so no infinity (nor the NaN of an over-long fraction) reaches a statement;
// the script keeps no statements, as for any line the compiler cannot read.
TEST_F(ScriptCompilerTest, ALiteralPastTheFloatRangeIsRefused) {
  // The first text is 1 followed by 399 zeros, which is 1e399 and above the largest double. The
  // second has a fraction of 400 digits.
  const std::u16string huge = u"1" + std::u16string(399, u'0');
  const std::u16string longFraction = u"0." + std::u16string(400, u'3');
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"SET x = ", huge},
      {u"SET x = Math.Max(1, ", huge + u")"},
      {u"IF ", huge + u" > 1"},
      {u"SET x = 0 - ", huge},
      {u"SET x = ", longFraction},
  };
  for (const auto& [before, after] : cases) {
    const std::u16string line = before + after;
    SCOPED_TRACE(Utf16ToUtf8(before));
    Script script;
    script.recompile = true;
    script.text = u"LOCAL x\r\n" + line + u"\r\nSET x = 1";
    CompileScript(script);
    EXPECT_TRUE(script.statements.empty());
    EXPECT_FALSE(script.hasStatements);
    EXPECT_TRUE(script.recompile);

    ScriptStatement statement;
    try {
      // The text after the first blank is tokenized on its own, so the overflow must come from
      // TokenizeExpression itself, not only from CompileScript.
      TokenizeExpression(statement, line.substr(line.find(u' ') + 1));
      ADD_FAILURE() << "no error";
    } catch (const KivError& error) {
      EXPECT_EQ(error.Number(), kErrOverflow);
    }
  }
}

// The longest literals that still fit keep the value they always had.
TEST_F(ScriptCompilerTest, LiteralsWithinTheFloatRangeKeepTheirValue) {
  // 1e308, 308 nines, which is just under 1e308, and a fraction with a 1 in its 401st place are
  // all read without infinity. 2147483648 is one past the largest 32-bit integer, and each value
  // must equal what ParseNumber gives for the same text.
  const std::u16string texts[] = {u"1" + std::u16string(308, u'0'), std::u16string(308, u'9'),
                                  u"0." + std::u16string(400, u'0') + u"1", u"2147483648"};
  for (const std::u16string& text : texts) {
    Script script;
    script.text = u"SET x = " + text;
    CompileScript(script);
    ASSERT_EQ(script.statements.size(), 1u) << Utf16ToUtf8(text);
    const Variant& value = script.statements[0].tokens.at(0).value;
    EXPECT_EQ(value, ParseNumber(text));
    EXPECT_TRUE(std::isfinite(value.AsDouble()));
  }
  Script script;
  script.text = u"SET x = 1" + std::u16string(308, u'0');
  CompileScript(script);
  // A relative tolerance of 1e-12 checks that 1 followed by 308 zeros comes out as 1e308 to within
  // rounding.
  EXPECT_NEAR(script.statements.at(0).tokens.at(0).value.AsDouble() / 1e308, 1.0, 1e-12);
}

}  // namespace
}  // namespace kiv

namespace kiv {
namespace {

// Scripts stored as text only are compiled and linked while they are read.
TEST_F(ScriptCompilerTest, ReadScriptCompilesOldTextOnlyScripts) {
  // The text of the fixture has no compiled form, so ReadScript has to compile it. The IF at index
  // 0 is linked to the ENDIF at index 2 through next.
  InstallScriptDataHooks();
  test::ScriptFixture fixture;
  fixture.version = 100003;
  fixture.shortForm = false;
  fixture.text = u"LOCAL n\r\nIF n = 0\r\nSET n = Actor(\"this\").X\r\nENDIF";
  const ByteList bytes = test::ScriptFixtureBytes(fixture);
  std::int32_t offset = 0;
  Script script;
  ReadScript(bytes, offset, script, false, true, 0, true);
  ASSERT_EQ(script.statements.size(), 3u);
  EXPECT_EQ(script.statements[0].next, 2);
  EXPECT_EQ(script.statements[1].tokens[0].kind, kTokenKeyword);
  // After linking, the SET's tokens no longer have the compiler's kinds: the first is a keyword
  // token and the target n is a local token.
  EXPECT_EQ(script.statements[1].tokens.back().kind, kTokenLocal);
  EXPECT_GE(script.index, 0);
}

}  // namespace
}  // namespace kiv
