/*
 * Sets the default hooks for a game without a script engine or shell. Script lists are written as
 * empty lists (Long -1) and are accepted on read only when empty. Reloading game data resets it
 * and reads the project state again, and every other hook does nothing. The constructor calls
 * Reset, and Reset can be called again to restore these defaults.
 */
#include "state/state_hooks.h"

#include "core/data_buffer.h"
#include "core/error.h"
#include "data/game_data_reset.h"
#include "state/state_block.h"

namespace kiv {

StateHooks stateHooks;

namespace {

// Reads a list whose last index must be -1: without the script engine there is
// nowhere to put entries.
void ReadEmptyList(const ByteList& buffer, std::int32_t& offset, const char* what) {
  // A last index of -1 marks an empty list. Any other value raises a data error naming the list.
  if (BufferReadLong(buffer, offset) != -1) {
    RaiseError(kErrData, std::string("The save holds ") + what + " but no script engine is installed.");
  }
}

}  // namespace

void StateHooks::Reset() {
  ReadGlobalLists = [](const ByteList& buffer, std::int32_t& offset, std::int32_t version) {
    ReadEmptyList(buffer, offset, "global variables");
    ReadEmptyList(buffer, offset, "global switches");
    ReadEmptyList(buffer, offset, "collections");
    // Tables are stored only from version 100665, so older streams hold three lists. The writer
    // always emits four.
    if (version >= 100665) ReadEmptyList(buffer, offset, "tables");
  };
  WriteGlobalLists = [](ByteList& buffer, std::int32_t& offset) {
    for (int list = 0; list < 4; ++list) BufferWriteLong(buffer, -1, offset);
  };
  ReadScriptRunState = [](const ByteList& buffer, std::int32_t& offset, std::int32_t) {
    ReadEmptyList(buffer, offset, "waiting scripts");
    ReadEmptyList(buffer, offset, "timed changes");
  };
  WriteScriptRunState = [](ByteList& buffer, std::int32_t& offset) {
    BufferWriteLong(buffer, -1, offset);
    BufferWriteLong(buffer, -1, offset);
  };
  ReloadGameData = [](std::int32_t) {
    ResetGameData();
    LoadProjectState();
  };
  InitResources = [](std::uint32_t) {};
  ShowLoadingProgress = [](const std::string&, double) {};
  GenerateMapData = [](std::int32_t, std::int32_t) {};
  RefreshViewedMaps = [](std::int32_t) {};
  RunLoadEvent = [] {};
  ResetTickBase = [] {};
}

}  // namespace kiv
