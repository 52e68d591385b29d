/*
 * Holds the game's script globals in one shared object and gives checked access to them by index
 * and look-up by symbol. A table is a three-dimensional grid stored flat, with x fastest. Resize
 * tests each partial product of its sizes against a cell budget shared by all tables in
 * scriptGlobals.tables, then builds the new grid and moves across the cells that stay inside. The
 * budget is measured lazily from the process memory limit. FindGlobalName and GlobalNameSymbol map
 * symbols to token kind and index and back.
 */
#include "script/script_globals.h"

#include <algorithm>
#include <climits>
#include <string>

#include "core/error.h"
#include "platform/os/memory_size.h"

namespace kiv {

ScriptGlobals scriptGlobals;

namespace {

// A negative index fails the same way as one past the end, with a message such as "Table 5 does
// not exist.".
template <typename T>
T& Checked(std::vector<T>& list, std::int32_t index, const char* what) {
  if (index < 0 || index >= static_cast<std::int32_t>(list.size())) {
    RaiseError(kErrIndex, std::string(what) + " " + std::to_string(index) + " does not exist.");
  }
  return list[static_cast<std::size_t>(index)];
}

// Linear scan from index 0, so when a symbol appears more than once the lowest index is found.
template <typename T>
std::int32_t FindSymbol(const std::vector<T>& list, std::int32_t symbol) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].symbol == symbol) return static_cast<std::int32_t>(i);
  }
  return -1;
}

}  // namespace

namespace {

std::int64_t tableCellLimit = 0;  // 0: not measured yet

}  // namespace

// Never above the largest Long, so that a product of this and one more size
// of up to 2^31 stays inside 64 bits.
std::int64_t TableCellLimit() {
  // 0 marks an unmeasured limit, which is why SetTableCellLimit(0) makes the next call measure
  // again. With a limit of L bytes this gives L / 2 / sizeof(Variant) cells, capped at INT32_MAX.
  if (tableCellLimit == 0) {
    tableCellLimit = std::min<std::int64_t>(
        os::ProcessMemoryLimitBytes() / 2 / static_cast<std::int64_t>(sizeof(Variant)), INT32_MAX);
  }
  return tableCellLimit;
}

void SetTableCellLimit(std::int64_t cells) { tableCellLimit = cells; }

// The cells held are counted where they are, in the tables themselves: a
// table that is reset, shrunk or dropped gives its cells back without any
// bookkeeping. A table not yet among the game's counts its own.
bool ScriptTable3::ResizeFits(std::int64_t newCells) const {
  // Recounted on every call, so the cost grows with the number of tables.
  std::int64_t held = 0;
  bool listed = false;
  for (const ScriptTable3& table : scriptGlobals.tables) {
    held += static_cast<std::int64_t>(table.cells.size());
    listed = listed || &table == this;
  }
  if (!listed) held += static_cast<std::int64_t>(cells.size());
  // Compares the new size with the room left rather than adding it to held. Example: limit 100 and
  // held 60 (this table's 20 among them): up to 40 new cells fit.
  return newCells <= TableCellLimit() - held;
}

void ScriptTable3::Resize(std::int32_t newLastX, std::int32_t newLastY, std::int32_t newLastZ) {
  if (newLastX < 0 || newLastY < 0 || newLastZ < 0) RaiseError(kErrIndex, "Subscript out of range");
  // Step by step: three factors of up to 2^31 would overflow the product.
  std::int64_t total = 1;
  // Example: upper indexes 1, 2, 3 give totals 2, 6, 24. Each total is checked, so a size beyond
  // the limit fails before the next factor is multiplied in.
  for (const std::int32_t last : {newLastX, newLastY, newLastZ}) {
    total *= static_cast<std::int64_t>(last) + 1;
    if (!ResizeFits(total)) RaiseError(kErrOutOfMemory, kOutOfMemoryText);
  }
  // The old cells still exist while this grid is allocated, which is why ResizeFits counts both.
  std::vector<Variant> resized(static_cast<std::size_t>(total));
  // A table with no cells yet has zero upper indexes but an empty vector, where Cell would raise;
  // skipping the copy avoids that.
  const bool hadCells = !cells.empty();
  for (std::int32_t z = 0; hadCells && z <= std::min(lastZ, newLastZ); ++z) {
    for (std::int32_t y = 0; y <= std::min(lastY, newLastY); ++y) {
      for (std::int32_t x = 0; x <= std::min(lastX, newLastX); ++x) {
        // The target index uses the new sizes, while Cell still reads with the old lastX and
        // lastY, because those are updated only after the copy.
        resized[static_cast<std::size_t>(
            (static_cast<std::int64_t>(z) * (newLastY + 1) + y) * (newLastX + 1) + x)] =
            std::move(Cell(x, y, z));
      }
    }
  }
  // The sizes change only here, after every step that can raise, so a failed resize leaves the
  // table as it was.
  cells = std::move(resized);
  lastX = newLastX;
  lastY = newLastY;
  lastZ = newLastZ;
}

Variant& ScriptTable3::Cell(std::int32_t x, std::int32_t y, std::int32_t z) {
  // Computed in 64 bits. Example: lastX 2, lastY 3, cell (1, 2, 1) gives (1*4 + 2)*3 + 1 = 19.
  const std::size_t index =
      static_cast<std::size_t>((static_cast<std::int64_t>(z) * (static_cast<std::int64_t>(lastY) + 1) + y) *
                                   (static_cast<std::int64_t>(lastX) + 1) +
                               x);
  if (index >= cells.size()) RaiseError(kErrIndex, "Subscript out of range");
  return cells[index];
}

bool FindGlobalName(std::int32_t symbol, std::uint8_t& kind, std::int32_t& index) {
  // The order of the tests sets precedence: a symbol present among both variables and switches
  // binds to the variable.
  if ((index = FindSymbol(scriptGlobals.variables, symbol)) >= 0) {
    kind = kTokenGlobalVariable;
  } else if ((index = FindSymbol(scriptGlobals.switches, symbol)) >= 0) {
    kind = kTokenSwitch;
  } else if ((index = FindSymbol(scriptGlobals.collections, symbol)) >= 0) {
    kind = kTokenCollection;
  } else if ((index = FindSymbol(scriptGlobals.tables, symbol)) >= 0) {
    kind = kTokenTable;
  } else {
    return false;
  }
  return true;
}

std::int32_t GlobalNameSymbol(std::uint8_t kind, std::int32_t index) {
  // An index outside the list gives -1 here, not the error that Checked raises.
  auto symbolOf = [index](const auto& list) {
    return index >= 0 && index < static_cast<std::int32_t>(list.size())
               ? list[static_cast<std::size_t>(index)].symbol
               : -1;
  };
  switch (kind) {
    case kTokenGlobalVariable:
      return symbolOf(scriptGlobals.variables);
    case kTokenSwitch:
      return symbolOf(scriptGlobals.switches);
    case kTokenCollection:
      return symbolOf(scriptGlobals.collections);
    case kTokenTable:
      return symbolOf(scriptGlobals.tables);
    default:
      return -1;
  }
}

ScriptVariable& GlobalVariableAt(std::int32_t index) {
  return Checked(scriptGlobals.variables, index, "Variable");
}
GlobalSwitch& GlobalSwitchAt(std::int32_t index) { return Checked(scriptGlobals.switches, index, "Switch"); }
ScriptCollection& CollectionAt(std::int32_t index) {
  return Checked(scriptGlobals.collections, index, "Collection");
}
ScriptTable3& TableAt(std::int32_t index) { return Checked(scriptGlobals.tables, index, "Table"); }

}  // namespace kiv
