/*
 * Sets up whole-game runs for fuzzing. ResetWholeGame clears the symbol table, package, data,
 * state, script and hook globals and silences message and notice boxes, and it is meant to run
 * before each load. The sample package is built and parsed once and kept in a static. A package's
 * entries, either the sample's or fuzzed ones, are copied into the global package with a
 * per-process scratch path, then the game data is loaded and its maps resolved. A load returns
 * false when LoadGameData fails and true otherwise.
 */
#include "whole_game.h"

#include <unistd.h>

#include <cstdlib>

#include "core/hooks.h"
#include "core/symbol_table.h"
#include "core/text_encoding.h"
#include "data/data_hooks.h"
#include "data/game_data.h"
#include "data/game_data_reset.h"
#include "data/game_loading.h"
#include "data/map_object_settings.h"
#include "data/map_references.h"
#include "data/project_state.h"
#include "data/script_record.h"
#include "data/sets_linked.h"
#include "media/controls_table.h"
#include "media/graphics.h"
#include "media/sound_sets.h"
#include "runtime/runtime_startup.h"
#include "script/script_globals.h"
#include "script/script_hooks.h"
#include "script/trigger_hooks.h"
#include "state/game_state.h"
#include "state/project_settings_block.h"
#include "state/state_block.h"
#include "state/state_hooks.h"
#include "support/sample_game.h"

namespace kiv::fuzz {

namespace {

// The cell size every project state sets, for a package whose state was replaced.
constexpr std::int32_t kGridCellSize = 16;

// Local copies are passed so the caller's name is never touched, and whatever the call leaves in
// them is dropped.
void ResolveMap(const std::u16string& name) {
  std::int32_t index = -2;
  std::u16string copy = name;
  ResolveMapReference(index, copy, Identifier(), false, true);
}

}  // namespace

const std::vector<PackageEntry>& SampleEntries() {
  static const std::vector<PackageEntry> entries = [] {
    const ByteList bytes = test::SampleGamePackage().Build();
    // The static initialiser runs once, so every caller shares this one parse of the built sample.
    return PackageParse(bytes.data(), bytes.size(), kPackageOldNameLength);
  }();
  return entries;
}

const std::vector<std::size_t>& ReplaceableEntries() {
  static const std::vector<std::size_t> indexes = [] {
    std::vector<std::size_t> list;
    const std::vector<PackageEntry>& entries = SampleEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      // Indexes of every sample entry except DATA.INI.
      if (entries[i].name != "DATA.INI") list.push_back(i);
    }
    return list;
  }();
  return indexes;
}

void ResetWholeGame() {
  SymbolTableReset();
  package.Reset();
  gameData.Reset();
  soundSets.clear();
  controls.clear();
  projectState.Reset();
  storedProjectSettings.Reset();
  scriptTable.Reset();
  scriptGlobals = ScriptGlobals();
  dataHooks.Reset();
  stateHooks.Reset();
  scriptHooks.Reset();
  triggerHooks.Reset();
  graphicsHooks.Reset();
  // Startup runs after all hook tables are reset, and the silent message and notice hooks are
  // installed after it.
  RuntimeStartUp();
  // Errors are the expected end of most inputs: nothing is shown.
  SetMessageBoxHook([](const std::string&, const std::string&) {});
  SetNoticeHook([](const std::u16string&, bool) {});
  dataSettings.Reset();
  mapObjectSettings.Reset();
  gameLoadLog.Reset();
  gameState.Reset();
  systemScripts.fill(Script());
  setsLinked = false;
  // The game data is reset last, after every table it may read has been cleared.
  ResetGameData();
}

bool LoadWholePackage(const std::vector<PackageEntry>& entries) {
  package.packageEntries = entries;
  package.packagePath = ScratchPath("DATA.kRC");
  ResetGameData();
  // The cell size is set after the reset, so a package without INTRO.kst still has it. A package
  // with INTRO.kst then runs LoadProjectState.
  dataSettings.gridCellSize = kGridCellSize;
  if (PackageFindEntry("INTRO.kst") >= 0) LoadProjectState();
  if (!LoadGameData()) return false;
  std::vector<std::string> names;
  // The first call takes the pattern and later calls pass an empty one to continue. All names are
  // gathered before any map is resolved, so the search completes first.
  for (std::string name = PackageFindNextLike("*.kmp"); !name.empty(); name = PackageFindNextLike("")) {
    names.push_back(name);
  }
  // The four-character extension is dropped: "Town.kmp" resolves as "Town".
  for (const std::string& name : names) ResolveMap(AnsiToUtf16(name.substr(0, name.size() - 4)));
  return true;
}

bool StartSampleGame() {
  package.packageEntries = SampleEntries();
  package.packagePath = ScratchPath("DATA.kRC");
  ResetGameData();
  LoadProjectState();
  if (!LoadGameData()) return false;
  // Cellar and Town are the sample's maps, resolved by name as in the whole-package load.
  ResolveMap(u"Cellar");
  ResolveMap(u"Town");
  return true;
}

std::string ScratchPath(const char* name) {
  static const std::string prefix = [] {
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR is used when it is set and not empty, otherwise /tmp. For pid 4242 and "DATA.kRC" the
    // result is /tmp/kivfuzz-4242-DATA.kRC.
    return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kivfuzz-" +
           std::to_string(getpid());
  }();
  return prefix + "-" + name;
}

}  // namespace kiv::fuzz
