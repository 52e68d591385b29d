/*
 * Tests LinkScript on hand-built scripts. Each test fills a Script with statement kinds or tokens,
 * links it, and checks what linking writes back: next for branch statements, openCall for calls
 * left open, collapsed keyword tokens, and symbol tokens rebound to locals, statics or globals.
 * The fixture starts every test from a fresh symbol table with the script identifiers registered.
 * The token helpers store names as interned symbol ids. Hooks set by a test are cleared again in
 * TearDown.
 */
#include "data/script_link.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "core/symbol_table.h"
#include "data/data_hooks.h"
#include "data/fixed_identifiers.h"

namespace kiv {
namespace {

class ScriptLinkTest : public ::testing::Test {
 protected:
  // The reset runs first so that the identifiers registered next are not wiped along with the
  // previous test's symbols.
  void SetUp() override {
    SymbolTableReset();
    RegisterScriptIdentifiers();
    dataHooks.Reset();
  }
  // Tests set hooks whose lambdas capture their own locals by reference. Resetting here keeps
  // those lambdas from being called once the locals are gone.
  void TearDown() override { dataHooks.Reset(); }

  // Builds a token from a kind and an optional value. Sym stores a name's interned symbol id as a
  // Long, and Str stores plain text.
  static ScriptToken T(std::uint8_t kind, Variant value = Variant()) { return {kind, std::move(value)}; }
  static ScriptToken Sym(std::uint8_t kind, const char16_t* name) {
    return T(kind, Variant::Long(SymbolIntern(name)));
  }
  static ScriptToken Str(const char16_t* text) { return T(kTokenString, Variant::Text(text)); }
};

TEST_F(ScriptLinkTest, BranchesJumpToTheNextBranchOfTheirLevel) {
  // 0 IF, 1 line, 2 IF, 3 ELSE, 4 ENDIF, 5 ELSEIF, 6 ELSE, 7 ENDIF
  const std::uint8_t kinds[] = {3, 0, 3, 5, 6, 4, 5, 6};
  Script script;
  for (std::uint8_t kind : kinds) {
    ScriptStatement s;
    s.kind = kind;
    script.statements.push_back(s);
  }
  // Worked case: the IF at 0 contains a nested IF at 2 that closes at 4, so its next skips over
  // that block to the ELSEIF at 5. The plain line and both ENDIFs get -1.
  LinkScript(script, false);
  const std::int32_t expected[] = {5, -1, 3, 4, -1, 6, 7, -1};
  for (std::size_t i = 0; i < script.statements.size(); ++i)
    EXPECT_EQ(script.statements[i].next, expected[i]) << i;
}

// A statement holding a call start that no call token closes is marked; a
// call token is matched with the nearest start still open.
TEST_F(ScriptLinkTest, CallsLeftOpenAreMarked) {
  const ScriptToken start = T(kTokenCallStart);
  const ScriptToken abs = Sym(kTokenCall, u"Math.Abs");
  const ScriptToken one = T(kTokenNumber, Variant::Long(1));
  const ScriptToken actor = Sym(kTokenCall, u"Actor");
  const struct {
    std::vector<ScriptToken> tokens;
    bool open;
  } cases[] = {
      {{}, false},
      {{one}, false},
      {{start, one, abs}, false},
      {{start, start, one, abs, abs}, false},
      {{start, Str(u"main"), actor, Sym(kTokenSymbol, u"X")}, false},  // collapsed to a keyword
      {{start}, true},
      {{start, T(kTokenSeparator), one}, true},
      {{start, start, one, abs}, true},
      {{start, one, abs, start}, true},
      {{one, T(kTokenOperator, Variant::Byte(u'+')), start, T(kTokenApply)}, true},
  };
  // Each case links a fresh one-statement script, so an openCall set by one case cannot carry into
  // the next.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    Script script;
    ScriptStatement s;
    s.tokens = cases[i].tokens;
    script.statements.push_back(s);
    LinkScript(script, true);
    EXPECT_EQ(script.statements[0].openCall, cases[i].open) << i;
  }
}

TEST_F(ScriptLinkTest, KeywordCallsCollapse) {
  const struct {
    const char16_t* call;
    const char16_t* word;
    bool loose;
    std::int32_t keyword;  // -1: left as a call
  } cases[] = {
      {u"Actor", u"main", false, 0},    {u"Actor", u"relate", false, 1}, {u"Actor", u"this", false, 2},
      {u"Field", u"relate", false, 3},  {u"Field", u"this", false, 4},   {u"Field", u"main", false, -1},
      {u"Actor", u" This ", false, -1}, {u"Actor", u" This ", true, 2},  {u"Char", u"this", false, -1},
  };
  for (const auto& c : cases) {
    // The hook is replaced on each pass. It captures c by reference, so it answers with the
    // current case's loose flag.
    dataHooks.LooseNameMatching = [&] { return c.loose; };
    Script script;
    ScriptStatement s;
    s.tokens = {T(kTokenCallStart), Str(c.word), Sym(kTokenCall, c.call), Sym(kTokenSymbol, u"X")};
    script.statements.push_back(s);
    LinkScript(script, true);
    const auto& tokens = script.statements[0].tokens;
    // A collapse leaves two tokens, the keyword and the trailing symbol X. A call left alone keeps
    // all four tokens. The ASSERT stops the test before tokens[0] is read when no collapse
    // happened.
    if (c.keyword < 0) {
      EXPECT_EQ(tokens.size(), 4u);
    } else {
      ASSERT_EQ(tokens.size(), 2u);
      EXPECT_EQ(tokens[0].kind, kTokenKeyword);
      EXPECT_EQ(tokens[0].value, Variant::Long(c.keyword));
    }
  }
}

TEST_F(ScriptLinkTest, NamesBindToLocalsFirstThenGlobals) {
  const std::int32_t shared = SymbolIntern(u"shared");
  const std::int32_t global = SymbolIntern(u"onlyGlobal");
  // The hook answers switch 7 for both shared and onlyGlobal. shared still binds to its local,
  // which shows that locals are looked up before this hook.
  dataHooks.FindGlobalName = [&](std::int32_t symbol, std::uint8_t& kind, std::int32_t& index) {
    if (symbol != shared && symbol != global) return false;
    kind = kTokenSwitch;
    index = 7;
    return true;
  };
  Script script;
  script.frameTemplate.statics = {{SymbolIntern(u"st"), Variant()}};
  // shared is the second local, so its token is expected to become kTokenLocal with index 1.
  script.frameTemplate.locals = {{SymbolIntern(u"other"), Variant()}, {shared, Variant()}};
  ScriptStatement s;
  s.tokens = {Sym(kTokenSymbol, u"shared"),  Sym(kTokenSymbol, u"onlyGlobal"), Sym(kTokenSymbol, u"st"),
              Sym(kTokenSymbol, u"unknown"), Sym(kTokenCall, u"Kill"),         Sym(kTokenSymbol, u"shared")};
  script.statements.push_back(s);
  LinkScript(script, true);
  const auto& t = script.statements[0].tokens;
  EXPECT_EQ(t[0].kind, kTokenLocal);
  EXPECT_EQ(t[0].value, Variant::Long(1));
  EXPECT_EQ(t[1].kind, kTokenSwitch);
  EXPECT_EQ(t[1].value, Variant::Long(7));
  EXPECT_EQ(t[2].kind, kTokenStatic);
  EXPECT_EQ(t[3].kind, kTokenSymbol);
  EXPECT_EQ(t[5].kind, kTokenSymbol);  // a member name right after a call stays a name
}

}  // namespace
}  // namespace kiv
