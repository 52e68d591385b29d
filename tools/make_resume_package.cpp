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
//   make_resume_package --held-scripts-controls <path of the file to write>
//     a user's "controls.dat" for that game, with its one control rebound.
#include <cstdio>
#include <exception>
#include <fstream>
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
  const bool heldControls = argc == 3 && std::string_view(argv[1]) == "--held-scripts-controls";
  if (argc != 2 && !waitingSave && !heldScripts && !refusedNumbers && !heldControls) {
    std::fprintf(stderr,
                 "usage: %s [--waiting-save | --held-scripts | --held-scripts-controls | --refused-numbers] <path>\n",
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
    } else if (heldControls) {
      const kiv::ByteList bytes = kiv::test::HeldScriptsUserControls();
      std::ofstream file(argv[2], std::ios::binary);
      file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      if (!file.flush()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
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
