// Unary minus and Not as an author reads them, through the real compiler and
// interpreter: in SET values, IF and ELSEIF conditions, call arguments and a
// SET target's argument; brackets and calls left open at the end of the text;
// and random expressions against a plain precedence evaluator that uses the
// engine's own operators.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/number_text.h"
#include "script/script_convert.h"
#include "script/script_operators.h"
#include "script/script_value_ops.h"
#include "script_test_fixture.h"

namespace kiv {
namespace {

using test::RecordedCall;

// Locals of both signs, whole and with decimals, that every expression may use.
constexpr char16_t kLocals[] =
    u"LOCAL p\r\nLOCAL m\r\nLOCAL d\r\nLOCAL n\r\nLOCAL r\r\n"
    u"SET p = 2\r\nSET m = 0 - 1\r\nSET d = 0.5\r\nSET n = 0 - 2.5\r\n";

Variant LocalValue(const std::u16string& name) {
  if (name == u"p") return Variant::Long(2);
  if (name == u"m") return Variant::Long(-1);
  if (name == u"d") return Variant::Double(0.5);
  if (name == u"n") return Variant::Double(-2.5);
  RaiseError(kErrData, "unknown name");
}

// Same value: texts equal as texts, numbers equal as numbers (a negative zero
// equals zero), whatever integer or floating type holds them.
bool SameValue(const Variant& a, const Variant& b) {
  if (a.IsText() || b.IsText()) return a.IsText() && b.IsText() && a.AsText() == b.AsText();
  if (!IsNumericValue(a) || !IsNumericValue(b)) return a == b;
  const double x = ToNumber(a);
  const double y = ToNumber(b);
  return x == y || (std::isnan(x) && std::isnan(y));
}

std::string Show(const Variant& value) {
  if (value.Type() == kVarError) return "error";
  return Utf16ToUtf8(VarToText(value)) + (value.IsText() ? " (text)" : "");
}

// Stand-ins for the two functions the expressions call, with the engine's own
// comparison: the recorder answers with them, and the plain evaluator uses them.
bool Less(const Variant& a, const Variant& b) {
  return ScriptConvertBoolean(ScriptBinaryOperator(u'<', a, b), true) != 0;
}
Variant AbsOf(const Variant& v) { return Less(v, Variant::Long(0)) ? VarNeg(v) : v; }
Variant MaxOf(const Variant& a, const Variant& b) { return Less(a, b) ? b : a; }

class ExpressionFormsTest : public test::ScriptEngineTest {
 protected:
  void SetUp() override {
    test::ScriptEngineTest::SetUp();
    handlers_["Math.Abs"] = [](const RecordedCall& call, ScriptValue& result) {
      result.value = AbsOf(call.arguments.at(0));
    };
    handlers_["Math.Max"] = [](const RecordedCall& call, ScriptValue& result) {
      result.value = MaxOf(call.arguments.at(0), call.arguments.at(1));
    };
    // A name right after a call's closing bracket is not bound to a variable
    // when the script is linked (it may be a member of what the call gives);
    // at run time the command executor finds it among the frame's locals.
    for (const char* name : {"p", "m", "d", "n"}) {
      handlers_[name] = [](const RecordedCall& call, ScriptValue& result) {
        for (const ScriptVariable& local : TopFrame().locals) {
          if (Utf16ToUtf8(SymbolName(local.symbol)) == call.name) result.value = local.value;
        }
      };
    }
  }

  // The value the expression gives as a SET value; empty when the line fails.
  std::optional<Variant> SetValue(const std::u16string& expression) {
    if (RunText(std::u16string(kLocals) + u"SET r = " + expression).Type() == kVarError) return std::nullopt;
    return Local(u"r");
  }

  // Which branch a condition takes: 1 the first, 0 the other; -1 when it fails.
  std::int32_t Branch(const std::u16string& text) {
    calls_.clear();
    if (RunText(std::u16string(kLocals) + text).Type() == kVarError) return -1;
    for (const RecordedCall& call : calls_) {
      if (call.name == "Mark") return call.arguments.at(0).AsLong();
    }
    return -1;
  }

  // The arguments a call received, by the call's name.
  std::vector<Variant> Arguments(const std::u16string& text, const std::string& name) {
    calls_.clear();
    RunText(std::u16string(kLocals) + text);
    for (const RecordedCall& call : calls_) {
      if (call.name == name) return call.arguments;
    }
    return {};
  }
};

// The value of an expression by the plain precedence evaluator below.
Variant PlainValue(const std::u16string& text);

struct FormCase {
  const char16_t* expression;
  Variant expected;
};

TEST_F(ExpressionFormsTest, EveryFormGivesItsValueWhereverAnExpressionStands) {
  const FormCase cases[] = {
      // A minus inside a bracket belongs to the operand it stands before.
      {u"(m = -1)", Variant::Long(1)},
      {u"(2 - -1) * 3", Variant::Long(9)},
      {u"(5 ^ -1)", Variant::Double(0.2)},
      {u"(1 + -2) * 3", Variant::Long(-3)},
      {u"(p * -d)", Variant::Double(-1.0)},
      // A minus before a bracket negates all of it.
      {u"-(1 + 2)", Variant::Long(-3)},
      {u"2 * -(1 + 2)", Variant::Long(-6)},
      {u"-(1 + 2) ^ 2", Variant::Double(9.0)},
      {u"-(0.5 - 0.5)", Variant::Double(0.0)},
      {u"-(p + m) * -(d + d)", Variant::Double(1.0)},
      {u"-((p))", Variant::Long(-2)},
      {u"((-p))", Variant::Long(-2)},
      {u"-(-n)", Variant::Double(-2.5)},
      // A bracket still open at the end of the text closes there, minuses and all.
      {u"-(5", Variant::Long(-5)},
      {u"-(1 + 2", Variant::Long(-3)},
      {u"-(1 + -(2", Variant::Long(1)},
      {u"- -(3", Variant::Long(3)},
      {u"-(-(m", Variant::Long(-1)},
      {u"1 + (2 * 3", Variant::Long(7)},
      {u"2 * -(p + 1", Variant::Long(-6)},
      {u"-(1 + 2) * -(2", Variant::Long(6)},
      {u"((1 + 2) * -(p - 4", Variant::Long(6)},
      {u"-(2 ^ -(1", Variant::Double(-0.5)},
      {u"Not -(1 - 1", Variant::Long(1)},
      // So does a call, innermost first among the brackets and calls still open.
      {u"Math.Abs(-5", Variant::Long(5)},
      {u"Math.Max(1, 2", Variant::Long(2)},
      {u"-Math.Abs(5", Variant::Long(-5)},
      {u"1 + Math.Abs(-5", Variant::Long(6)},
      {u"Math.Max(1, Math.Abs(-3", Variant::Long(3)},
      {u"Math.Max(1, Math.Abs(-3)", Variant::Long(3)},
      {u"-(Math.Abs(-5", Variant::Long(-5)},
      {u"-(Math.Abs(-5)", Variant::Long(-5)},
      {u"Math.Max(1, (2 + 3", Variant::Long(5)},
      {u"2 * (1 + Math.Max(m, -(p", Variant::Long(0)},
      {u"-(1 + -Math.Abs(m - 2", Variant::Long(2)},
      {u"Math.Abs(-(2 + Math.Max(m, -(4", Variant::Long(1)},
      {u"(1 + Math.Max(p, 3)) * -Math.Abs(-(2", Variant::Long(-8)},
      {u"Math.Max(Math.Abs(m), (p ^ -(1", Variant::Long(1)},
      {u"Not Math.Abs(m", Variant::Long(0)},
      {u"p = Math.Max(-p, p", Variant::Long(1)},
      // Calls written whole, inside calls and next to minuses.
      {u"Math.Max(1, Math.Abs(-3))", Variant::Long(3)},
      {u"-Math.Abs(p - 5) * 2", Variant::Long(-6)},
      {u"Math.Max(-(1 + 2), -Math.Abs(n))", Variant::Double(-2.5)},
      // Several minuses count.
      {u"- -1", Variant::Long(1)},
      {u"--1", Variant::Long(1)},
      {u"-(-1)", Variant::Long(1)},
      {u"- - -m", Variant::Long(1)},
      {u"-+1", Variant::Long(-1)},
      {u"2 * - -1", Variant::Long(2)},
      {u"1 + --1", Variant::Long(2)},
      {u"p - -m", Variant::Long(1)},
      // Not where an operand is expected, and a minus on either side of it.
      {u"Not -1", Variant::Long(0)},
      {u"0 Or Not -1", Variant::Long(0)},
      {u"1 = Not 0", Variant::Long(1)},
      {u"2 + Not 0", Variant::Long(3)},
      {u"Not Not 1", Variant::Long(1)},
      {u"-Not 0", Variant::Long(-1)},
      {u"- Not m", Variant::Long(0)},
      {u"2 * Not 0 + 1", Variant::Long(0)},
      {u"1 + Not 0 And 1", Variant::Long(1)},
      {u"p = Not 0 = 1", Variant::Long(0)},
      // Neighbours that read as before.
      {u"-2 ^ 2", Variant::Double(4.0)},
      {u"2 * -3 ^ 2", Variant::Double(18.0)},
      {u"2 ^ -1", Variant::Double(0.5)},
      {u"3 - -2 ^ 2", Variant::Double(-1.0)},
      {u"Not 1 = 2", Variant::Long(1)},
      {u"Not p = 2", Variant::Long(0)},
      {u"-m", Variant::Long(1)},
      {u"-n * 2", Variant::Double(5.0)},
      {u"-d + 1", Variant::Double(0.5)},
      {u"(-p + 1) * 3", Variant::Long(-3)},
      {u"\"a\" & -1", Variant::Text(u"a-1")},
      {u"-1E+39", Variant::Long(-1)},
  };
  for (const FormCase& c : cases) {
    const std::u16string e = c.expression;
    SCOPED_TRACE(Utf16ToUtf8(e));
    const std::size_t logBefore = ErrorLog().size();
    const std::optional<Variant> value = SetValue(e);
    EXPECT_TRUE(value.has_value()) << ErrorLog().substr(logBefore);
    if (value.has_value()) {
      EXPECT_TRUE(SameValue(*value, c.expected)) << Show(*value) << ", not " << Show(c.expected);
    }

    if (!c.expected.IsText()) {
      const std::int32_t truth = ToNumber(c.expected) != 0.0 ? 1 : 0;
      EXPECT_EQ(Branch(u"IF " + e + u"\r\nMark(1)\r\nELSE\r\nMark(0)\r\nENDIF"), truth) << "IF";
      EXPECT_EQ(Branch(u"IF 0\r\nMark(2)\r\nELSEIF " + e + u"\r\nMark(1)\r\nELSE\r\nMark(0)\r\nENDIF"), truth)
          << "ELSEIF";
    }

    // Inside a call's brackets a bracket left open would leave the call open
    // too; such a row is checked against the plain evaluator instead.
    if (std::count(e.begin(), e.end(), u'(') > std::count(e.begin(), e.end(), u')')) {
      EXPECT_TRUE(SameValue(PlainValue(e), c.expected)) << "plain evaluator: " << Show(PlainValue(e));
      continue;
    }

    std::vector<Variant> arguments = Arguments(u"Take(" + e + u")", "Take");
    ASSERT_EQ(arguments.size(), 1u) << "first argument";
    EXPECT_TRUE(SameValue(arguments[0], c.expected)) << "first argument: " << Show(arguments[0]);

    arguments = Arguments(u"Take(7, " + e + u", 8)", "Take");
    ASSERT_EQ(arguments.size(), 3u) << "later argument";
    EXPECT_TRUE(SameValue(arguments[0], Variant::Long(7))) << "argument before: " << Show(arguments[0]);
    EXPECT_TRUE(SameValue(arguments[1], c.expected)) << "later argument: " << Show(arguments[1]);
    EXPECT_TRUE(SameValue(arguments[2], Variant::Long(8))) << "argument after: " << Show(arguments[2]);

    arguments = Arguments(u"SET Slot(" + e + u") = 5", "Slot");
    ASSERT_EQ(arguments.size(), 1u) << "target's argument";
    EXPECT_TRUE(SameValue(arguments[0], c.expected)) << "target's argument: " << Show(arguments[0]);
  }
}

// ---- A plain precedence evaluator over the same operators -----------------

// The binding of each binary operator key (smaller binds tighter), and of Not.
int Binding(char16_t key) {
  switch (key) {
    case u'^': return 1;
    case u'*': case u'/': return 3;
    case u'M': return 4;
    case u'+': case u'-': return 5;
    case u'&': return 6;
    case u'=': case u'<': case u'>': case u'u': case u'l': case u'g': return 7;
    case u'A': return 10;
    case u'O': return 11;
    case u'X': return 12;
    case u'E': return 13;
    case u'I': return 14;
    default: return 0;  // integer division binds tightest
  }
}
constexpr int kNotBinding = 9;

struct Lexeme {
  enum Kind { kNumber, kName, kOpen, kClose, kComma, kOperator, kNot, kEnd } kind;
  std::u16string text;
  char16_t key = 0;
};

std::vector<Lexeme> Lex(const std::u16string& text) {
  std::vector<Lexeme> out;
  std::size_t i = 0;
  while (i < text.size()) {
    const char16_t c = text[i];
    if (c == u' ') {
      ++i;
    } else if (c == u',') {
      out.push_back({Lexeme::kComma, u","});
      ++i;
    } else if (c == u'(' || c == u')') {
      out.push_back({c == u'(' ? Lexeme::kOpen : Lexeme::kClose, std::u16string(1, c)});
      ++i;
    } else if ((c >= u'0' && c <= u'9') || c == u'.') {
      std::size_t j = i;
      while (j < text.size() && ((text[j] >= u'0' && text[j] <= u'9') || text[j] == u'.')) ++j;
      out.push_back({Lexeme::kNumber, text.substr(i, j - i)});
      i = j;
    } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
      std::size_t j = i;
      while (j < text.size() && text[j] != u' ' && text[j] != u'(' && text[j] != u')' && text[j] != u',') ++j;
      const std::u16string word = text.substr(i, j - i);
      const std::pair<const char16_t*, char16_t> words[] = {{u"And", u'A'}, {u"Or", u'O'}, {u"Xor", u'X'},
                                                            {u"Eqv", u'E'}, {u"Imp", u'I'}, {u"Mod", u'M'}};
      Lexeme lexeme{Lexeme::kName, word};
      if (word == u"Not") lexeme.kind = Lexeme::kNot;
      for (const auto& [name, key] : words) {
        if (word == name) lexeme = {Lexeme::kOperator, word, key};
      }
      out.push_back(lexeme);
      i = j;
    } else {
      const char16_t next = i + 1 < text.size() ? text[i + 1] : u'\0';
      char16_t key = c;
      std::size_t length = 1;
      if (c == u'<' && next == u'=') key = u'l', length = 2;
      if (c == u'>' && next == u'=') key = u'g', length = 2;
      if (c == u'<' && next == u'>') key = u'u', length = 2;
      out.push_back({Lexeme::kOperator, text.substr(i, length), key});
      i += length;
    }
  }
  out.push_back({Lexeme::kEnd, u""});
  return out;
}

// Precedence climbing: a binary operator takes on its right only what binds
// tighter than itself (so equal bindings go left to right); a minus before an
// operand negates that operand, Not takes everything that binds tighter than Not.
// A call's arguments are whole expressions; a bracket or call still open at the
// end of the text closes there.
class Reference {
 public:
  explicit Reference(const std::u16string& text) : lexemes_(Lex(text)) {}

  Variant Evaluate() {
    Variant value = Expression(100);
    if (lexemes_[at_].kind != Lexeme::kEnd) RaiseError(kErrData, "left over");
    return value;
  }

 private:
  Variant Expression(int limit) {
    Variant left = Unary();
    while (lexemes_[at_].kind == Lexeme::kOperator && Binding(lexemes_[at_].key) < limit) {
      const char16_t key = lexemes_[at_++].key;
      const Variant right = Expression(Binding(key));
      Variant result;
      if (!ScriptLongOperator(key, left, right, result)) result = ScriptBinaryOperator(key, left, right);
      left = result;
    }
    return left;
  }

  Variant Unary() {
    const Lexeme& lexeme = lexemes_[at_];
    if (lexeme.kind == Lexeme::kOperator && lexeme.key == u'-') {
      ++at_;
      return VarNeg(Unary());
    }
    if (lexeme.kind == Lexeme::kNot) {
      ++at_;
      return ScriptNotOperator(Expression(kNotBinding));
    }
    ++at_;
    switch (lexeme.kind) {
      case Lexeme::kNumber:
        return ParseNumber(lexeme.text);
      case Lexeme::kName:
        if (lexemes_[at_].kind == Lexeme::kOpen) return Call(lexeme.text);
        return LocalValue(lexeme.text);
      case Lexeme::kOpen: {
        Variant value = Expression(100);
        Close();
        return value;
      }
      default:
        RaiseError(kErrData, "no operand");
    }
  }

  Variant Call(const std::u16string& name) {
    ++at_;  // the bracket
    std::vector<Variant> arguments{Expression(100)};
    while (lexemes_[at_].kind == Lexeme::kComma) {
      ++at_;
      arguments.push_back(Expression(100));
    }
    Close();
    if (name == u"Math.Abs" && arguments.size() == 1) return AbsOf(arguments[0]);
    if (name == u"Math.Max" && arguments.size() == 2) return MaxOf(arguments[0], arguments[1]);
    RaiseError(kErrData, "unknown call");
  }

  void Close() {
    if (lexemes_[at_].kind == Lexeme::kClose) {
      ++at_;
    } else if (lexemes_[at_].kind != Lexeme::kEnd) {
      RaiseError(kErrData, "no closing bracket");
    }
  }

  std::vector<Lexeme> lexemes_;
  std::size_t at_ = 0;
};

Variant PlainValue(const std::u16string& text) { return Reference(text).Evaluate(); }

// Random expressions in the editor's form: one blank around every binary
// operator, a minus written against its operand or with a blank after it;
// operands in brackets and in calls of one and of two arguments.
class ExpressionWriter {
 public:
  explicit ExpressionWriter(std::uint32_t seed) : random_(seed) {}

  std::u16string Expression(int depth) {
    std::u16string text = Operand(depth);
    const int more = depth > 0 ? Pick(3) : 0;
    for (int i = 0; i < more; ++i) {
      static const char16_t* const kOperators[] = {u"^",   u"*",   u"/",  u"\\", u"Mod", u"+",   u"-",
                                                   u"&",   u"=",   u"<",  u">",  u"<>",  u"<=",  u">=",
                                                   u"And", u"Or",  u"Xor", u"Eqv", u"Imp", u"+", u"-", u"*"};
      text += u" " + std::u16string(kOperators[Pick(std::size(kOperators))]) + u" " + Operand(depth - 1);
    }
    return text;
  }

 private:
  std::u16string Operand(int depth) {
    std::u16string prefix;
    while (Pick(4) == 0) {
      switch (Pick(4)) {
        case 0: prefix += u"-"; break;
        case 1: prefix += u"- "; break;
        default: prefix += u"Not "; break;
      }
    }
    if (depth > 0 && Pick(3) == 0) return prefix + u"(" + Expression(depth - 1) + u")";
    if (depth > 0 && Pick(4) == 0) {
      if (Pick(2) == 0) return prefix + u"Math.Abs(" + Expression(depth - 1) + u")";
      return prefix + u"Math.Max(" + Expression(depth - 1) + u", " + Expression(depth - 1) + u")";
    }
    static const char16_t* const kOperands[] = {u"0", u"1", u"2", u"3", u"0.5", u"1.5", u"10",
                                                u"p", u"m", u"d", u"n"};
    return prefix + kOperands[Pick(std::size(kOperands))];
  }

  int Pick(std::size_t count) {
    return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, count - 1)(random_));
  }

  std::mt19937 random_;
};

TEST_F(ExpressionFormsTest, RandomExpressionsAgreeWithAPlainPrecedenceEvaluator) {
  ExpressionWriter writer(20261212);
  int mismatches = 0;
  const auto check = [&](const std::u16string& text) {
    std::optional<Variant> expected;
    try {
      expected = Reference(text).Evaluate();
    } catch (const KivError&) {
    }
    const std::optional<Variant> actual = SetValue(text);
    const bool same = expected.has_value() == actual.has_value() &&
                      (!expected.has_value() || SameValue(*expected, *actual));
    if (!same) {
      ++mismatches;
      ADD_FAILURE() << Utf16ToUtf8(text) << ": " << (actual ? Show(*actual) : "error") << ", reference "
                    << (expected ? Show(*expected) : "error");
    }
  };
  for (int i = 0; i < 2500 && mismatches < 10; ++i) {
    const std::u16string text = writer.Expression(3);
    check(text);
    // The same text with one, two, ... of the brackets and calls that close
    // at its end left open.
    const std::size_t kept = text.find_last_not_of(u')') + 1;
    for (std::size_t cut = text.size(); cut-- > kept;) check(text.substr(0, cut));
  }
}

}  // namespace
}  // namespace kiv
