/*
 * Links a compiled script: LinkScript points each IF, ELSEIF and ELSE at the next branch or ENDIF
 * of its nesting level and flags statements with more call starts than call tokens. When asked, it
 * also rewrites tokens. The rewrite folds Actor or Field calls on a string keyword into one
 * keyword token. It then binds symbol tokens to locals, statics, parameters or, through dataHooks,
 * globals.
 */
#include "data/script_link.h"

#include <string>

#include "data/data_hooks.h"
#include "data/fixed_identifiers.h"
#include "platform/os/letter_case.h"

namespace kiv {

namespace {

// Nested IFs raise depth and their ENDIFs lower it, so only branches of the same level count.
// Example: IF(0) IF(1) ENDIF(2) ELSE(3) ENDIF(4) gives statement 0 next 3 and statement 3 next 4.
// A branch with no later match keeps its next.
void LinkBranches(Script& script) {
  const std::int32_t count = static_cast<std::int32_t>(script.statements.size());
  for (std::int32_t i = 0; i < count; ++i) {
    ScriptStatement& statement = script.statements[static_cast<std::size_t>(i)];
    if (statement.kind != kStatementIf && statement.kind != kStatementElseIf &&
        statement.kind != kStatementElse) {
      continue;
    }
    std::int32_t depth = 0;
    for (std::int32_t j = i + 1; j < count; ++j) {
      const std::uint8_t kind = script.statements[static_cast<std::size_t>(j)].kind;
      if (kind == kStatementIf) {
        ++depth;
      } else if ((kind == kStatementElseIf || kind == kStatementElse) && depth == 0) {
        statement.next = j;
        break;
      } else if (kind == kStatementEndIf) {
        if (depth == 0) {
          statement.next = j;
          break;
        }
        --depth;
      }
    }
  }
}

// Strips only leading and trailing spaces, not tabs, before lowering; an empty or all-space string
// gives empty.
std::u16string TrimLowered(const std::u16string& text) {
  std::size_t first = text.find_first_not_of(u' ');
  if (first == std::u16string::npos) return std::u16string();
  std::size_t last = text.find_last_not_of(u' ');
  return os::LowerCase(std::u16string_view(text).substr(first, last - first + 1));
}

// The keyword of Actor("...") or Field("..."), -1 when the call is not one.
std::int32_t KeywordOf(std::int32_t callSymbol, std::u16string word, bool loose) {
  // With loose matching " Main " matches "main"; otherwise the text must equal the lowercase
  // keyword exactly.
  if (loose) word = TrimLowered(word);
  if (callSymbol == kSymActor) {
    if (word == u"main") return 0;
    if (word == u"relate") return 1;
    if (word == u"this") return 2;
  } else if (callSymbol == kSymField) {
    if (word == u"relate") return 3;
    if (word == u"this") return 4;
  }
  return -1;
}

// The first entry with the symbol wins; index is written only on success.
bool FindInList(const std::vector<ScriptVariable>& list, std::int32_t symbol, std::int32_t& index) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].symbol == symbol) {
      index = static_cast<std::int32_t>(i);
      return true;
    }
  }
  return false;
}

void BindVariable(const Script& script, ScriptToken& token) {
  const std::int32_t symbol = token.value.AsLong();
  std::int32_t index = -1;
  std::uint8_t kind = 0;
  // This search order lets a local shadow a static, parameter or global with the same symbol. A
  // symbol found nowhere keeps its symbol token unchanged.
  if (FindInList(script.frameTemplate.locals, symbol, index)) {
    kind = kTokenLocal;
  } else if (FindInList(script.frameTemplate.statics, symbol, index)) {
    kind = kTokenStatic;
  } else if (FindInList(script.frameTemplate.parameters, symbol, index)) {
    kind = kTokenParameter;
  } else if (!dataHooks.FindGlobalName(symbol, kind, index)) {
    return;
  }
  token.kind = kind;
  token.value = Variant::Long(index);
}

void ResolveNames(Script& script) {
  const bool loose = dataHooks.LooseNameMatching();
  for (ScriptStatement& statement : script.statements) {
    // Walks backwards so that erasing the tokens at p and p - 1, as CollapseKeywordCall does,
    // cannot shift tokens still to be visited. The new keyword at p - 2 is then passed over.
    for (std::int32_t p = static_cast<std::int32_t>(statement.tokens.size()) - 1; p >= 0; --p) {
      ScriptToken& token = statement.tokens[static_cast<std::size_t>(p)];
      if (token.kind == kTokenCall && p > 1) {
        const ScriptToken& argument = statement.tokens[static_cast<std::size_t>(p - 1)];
        const ScriptToken& start = statement.tokens[static_cast<std::size_t>(p - 2)];
        if (argument.kind == kTokenString && start.kind == kTokenCallStart) {
          const std::int32_t keyword = KeywordOf(token.value.AsLong(), argument.value.AsText(), loose);
          if (keyword >= 0) CollapseKeywordCall(statement, p, keyword);
        }
      } else if (token.kind == kTokenSymbol) {
        const std::uint8_t before = p > 0 ? statement.tokens[static_cast<std::size_t>(p - 1)].kind : 0xFF;
        // A symbol directly after a call or keyword token stays a symbol and is not bound.
        if (before != kTokenCall && before != kTokenKeyword) BindVariable(script, token);
      }
    }
  }
}

// Stored statements written by older compilers may end with a call opened and
// never closed (a ")" missing at the end of the line): the call token, which
// names what is called, and the last argument's tokens are absent.
bool HasOpenCall(const ScriptStatement& statement) {
  std::int32_t open = 0;
  for (const ScriptToken& token : statement.tokens) {
    if (token.kind == kTokenCallStart) {
      ++open;
    } else if (token.kind == kTokenCall && open > 0) {
      --open;
    }
  }
  return open > 0;
}

}  // namespace

// position must index the call token, with the call start two before it. Example: [X, CallStart,
// "main", Call] at position 3 becomes [X, Keyword 0] with position 1.
void CollapseKeywordCall(ScriptStatement& statement, std::int32_t& position, std::int32_t keyword) {
  auto& tokens = statement.tokens;
  const auto first = tokens.begin() + (position - 2);
  first->kind = kTokenKeyword;
  first->value = Variant::Long(keyword);
  tokens.erase(first + 1, first + 3);
  position -= 2;
}

void LinkScript(Script& script, bool resolveNames) {
  LinkBranches(script);
  for (ScriptStatement& statement : script.statements) statement.openCall = HasOpenCall(statement);
  if (resolveNames) ResolveNames(script);
}

}  // namespace kiv
