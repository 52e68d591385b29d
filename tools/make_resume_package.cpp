// Writes a save-and-resume test game:
//   make_resume_package <path of the package to write>
//     the sample game with a sentry that walks a route with a wait on its own;
//   make_resume_package --waiting-save <path of the package to write>
//     the game whose player interface has a live field whose value script
//     asks for the save menu (and waits until it closes).
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "core/symbol_table.h"
#include "data/fixed_identifiers.h"
#include "script/script_compiler.h"
#include "support/resume_game.h"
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
  const bool waitingSave = argc == 3 && std::string_view(argv[1]) == "--waiting-save";
  if (argc != 2 && !waitingSave) {
    std::fprintf(stderr, "usage: %s [--waiting-save] <package path>\n", argv[0]);
    return 2;
  }
  try {
    if (waitingSave) {
      kiv::SymbolTableReset();
      kiv::RegisterScriptIdentifiers();
      kiv::test::SetSampleScriptCompiler(Compile);
      kiv::test::WaitingSaveGamePackage().WriteTo(argv[2]);
    } else {
      kiv::test::ResumeGamePackage().WriteTo(argv[1]);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
