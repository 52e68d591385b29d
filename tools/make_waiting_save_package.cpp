// Writes the game whose player interface has a live field whose value script
// asks for the save menu (and waits until it closes):
//   make_waiting_save_package <path of the package to write>
#include <cstdio>
#include <exception>
#include <string>

#include "core/symbol_table.h"
#include "data/fixed_identifiers.h"
#include "script/script_compiler.h"
#include "support/sample_game.h"
#include "support/waiting_save_game.h"

namespace {

kiv::Script Compile(const std::u16string& text) {
  kiv::Script script;
  script.text = text;
  kiv::CompileScript(script);
  return script;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <package path>\n", argv[0]);
    return 2;
  }
  try {
    kiv::SymbolTableReset();
    kiv::RegisterScriptIdentifiers();
    kiv::test::SetSampleScriptCompiler(Compile);
    kiv::test::WaitingSaveGamePackage().WriteTo(argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
