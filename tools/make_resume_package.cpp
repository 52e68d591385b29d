// Writes a save-and-resume test game:
//   make_resume_package <path of the package to write>
//     the sample game with a sentry that walks a route with a wait on its own;
//   make_resume_package --waiting-save <path of the package to write>
//     the game whose player interface has a live field whose value script
//     asks for the save menu (and waits until it closes);
//   make_resume_package --held-scripts <path of the package to write>
//     the game whose holders of every kind count their scripts' runs;
//   make_resume_package --refused-numbers <path of the package to write>
//     the game whose scripts hand values that are no number to the world, the
//     sound and the drawing, with one line per row: "<error>\t<statement>".
#include <cstdio>
#include <exception>
#include <string_view>

#include "compiled_sample_scripts.h"
#include "core/text_encoding.h"
#include "support/held_scripts_game.h"
#include "support/refused_numbers_game.h"
#include "support/resume_game.h"
#include "support/waiting_save_game.h"

int main(int argc, char** argv) {
  const bool waitingSave = argc == 3 && std::string_view(argv[1]) == "--waiting-save";
  const bool heldScripts = argc == 3 && std::string_view(argv[1]) == "--held-scripts";
  const bool refusedNumbers = argc == 3 && std::string_view(argv[1]) == "--refused-numbers";
  if (argc != 2 && !waitingSave && !heldScripts && !refusedNumbers) {
    std::fprintf(stderr, "usage: %s [--waiting-save | --held-scripts | --refused-numbers] <package path>\n",
                 argv[0]);
    return 2;
  }
  try {
    if (waitingSave) {
      kiv::tools::StoreSampleScriptsCompiled();
      kiv::test::WaitingSaveGamePackage().WriteTo(argv[2]);
    } else if (heldScripts) {
      kiv::tools::StoreSampleScriptsCompiled();
      kiv::test::HeldScriptsGamePackage().WriteTo(argv[2]);
    } else if (refusedNumbers) {
      kiv::tools::StoreSampleScriptsCompiled();
      kiv::test::RefusedNumbersGamePackage().WriteTo(argv[2]);
      // The rows for the check, which looks for each in the error log.
      for (const kiv::test::RefusedNumberRow& row : kiv::test::RefusedNumberRows()) {
        std::printf("%s\t%s\n", kiv::Utf16ToUtf8(row.error).c_str(), kiv::Utf16ToUtf8(row.statement).c_str());
      }
    } else {
      kiv::test::ResumeGamePackage().WriteTo(argv[1]);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
