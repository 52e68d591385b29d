#pragma once
// The package writers store the sample's example scripts compiled, as the
// editor stores them: this sets the fixture writers' compiler to the real one.
#include <string>

#include "core/symbol_table.h"
#include "data/fixed_identifiers.h"
#include "script/script_compiler.h"
#include "support/sample_game.h"

namespace kiv::tools {

inline Script CompileSampleScript(const std::u16string& text) {
  Script script;
  script.text = text;
  CompileScript(script);
  return script;
}

inline void StoreSampleScriptsCompiled() {
  SymbolTableReset();
  RegisterScriptIdentifiers();
  test::SetSampleScriptCompiler(CompileSampleScript);
}

}  // namespace kiv::tools
