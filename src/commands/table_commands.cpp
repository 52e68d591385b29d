// The Table commands: three-dimensional grids of values that scripts address
// from 1 along each dimension.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "commands/internal_selection.h"
#include "commands/value_helpers.h"
#include "core/error.h"
#include "script/script_globals.h"
#include "script/script_stack_access.h"
#include "script/script_value_ops.h"

namespace kiv {

namespace {

// Raised by CheckedDimension for any dimension argument outside 1 to 3, with the index error code
// that a bad subscript gives.
[[noreturn]] void SubscriptOutOfRange() { RaiseError(kErrIndex, "Subscript out of range"); }

using Cell = std::array<std::int32_t, 3>;

// The last 0-based index along x, y and z, in that order; a size along an axis is this value plus
// 1. Resize, Size, Delete, Sort and Find all read the table's extent through it.
std::array<std::int32_t, 3> LastIndexes(const ScriptTable3& table) { return {table.lastX, table.lastY, table.lastZ}; }

// A script's 1-based coordinate made 0-based; wide, so that the lowest Long
// neither wraps nor shows in a message as another coordinate.
std::int64_t ZeroBased(std::int32_t coordinate) { return std::int64_t{coordinate} - 1; }

// Arguments first .. first + 2 as a 0-based cell, checked against the table.
Cell CheckedCell(const InternalCall& call, std::int32_t table, std::int32_t first) {
  const std::int64_t x = ZeroBased(call.ArgumentLong(first));
  const std::int64_t y = ZeroBased(call.ArgumentLong(first + 1));
  const std::int64_t z = ZeroBased(call.ArgumentLong(first + 2));
  // The check sees the wide 64-bit coordinates, and the narrowing casts below run only once it has
  // returned.
  ScriptCheckTableElement(table, x, y, z);
  return Cell{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(z)};
}

// An argument as the script wrote it, for messages.
std::u16string AsGiven(const InternalCall& call, std::int32_t offset) {
  return VarToTextLenient(call.Argument(offset));
}

// A script's dimension number, 1 for x, 2 for y, 3 for z; callers index LastIndexes with dimension
// - 1.
std::int32_t CheckedDimension(const InternalCall& call, std::int32_t offset) {
  const std::int32_t dimension = call.ArgumentLong(offset);
  if (dimension < 1 || dimension > 3) SubscriptOutOfRange();
  return dimension;
}

// Every cell becomes Long 0 and the sizes stay as they are, whereas Reset passes the whole table
// to ScriptClearTable.
void Clear(InternalCall&) {
  ScriptTable3& table = TableAt(ScriptGetTableArgument(0));
  for (Variant& cell : table.cells) cell = Variant::Long(0);
}

void Edit(InternalCall& call) {
  const std::int32_t index = ScriptGetTableArgument(0);
  // Argument 1 is the value to store; the three coordinates follow it as arguments 2 to 4.
  Variant value = call.Argument(1);
  const Cell cell = CheckedCell(call, index, 2);
  TableAt(index).Cell(cell[0], cell[1], cell[2]) = std::move(value);
}

void Item(InternalCall& call) {
  const std::int32_t index = ScriptGetTableArgument(0);
  const Cell cell = CheckedCell(call, index, 1);
  call.Answer(TableAt(index).Cell(cell[0], cell[1], cell[2]));
}

// Argument 1 asks for a reset of every cell; arguments 2 to 4 are sizes (counts of cells), not
// last indexes.
void Resize(InternalCall& call) {
  const std::int32_t index = ScriptGetTableArgument(0);
  const bool reset = call.ArgumentBoolean(1);
  const std::array<std::int32_t, 3> sizes{call.ArgumentLong(2), call.ArgumentLong(3), call.ArgumentLong(4)};
  ScriptTable3& table = TableAt(index);
  // Built before any check, so both errors quote the sizes as the script wrote them and not as
  // converted Longs.
  const std::u16string given = u"Resizing to size (" + AsGiven(call, 2) + u", " + AsGiven(call, 3) + u", " +
                               AsGiven(call, 4) + u")";
  for (const std::int32_t size : sizes) {
    if (size <= 0) RaiseError(kErrData, given + u" is invalid.");
  }
  // Step by step: three sizes of up to 2^31 would overflow the product.
  std::int64_t cells = 1;
  for (const std::int32_t size : sizes) {
    cells *= size;
    // Checked after each factor, so a partial product that is already too large stops the loop
    // before another multiplication can grow it further.
    if (!table.ResizeFits(cells)) RaiseError(kErrOutOfMemory, given + u" is too large.");
  }
  // Taken before table.Resize changes the last indexes, so the loop below can still tell which
  // cells lay inside the old extent.
  const std::array<std::int32_t, 3> old = LastIndexes(table);
  table.Resize(sizes[0] - 1, sizes[1] - 1, sizes[2] - 1);
  for (std::int32_t z = 0; z < sizes[2]; ++z) {
    for (std::int32_t y = 0; y < sizes[1]; ++y) {
      for (std::int32_t x = 0; x < sizes[0]; ++x) {
        // A cell is kept only without reset and only inside the old extent on all three axes. From
        // last indexes (1, 1, 0) to sizes (3, 3, 1), the four cells with x and y up to 1 keep
        // their values and the five with x = 2 or y = 2 get Long 0.
        const bool kept = !reset && x <= old[0] && y <= old[1] && z <= old[2];
        if (!kept) table.Cell(x, y, z) = Variant::Long(0);
      }
    }
  }
}

void Reset(InternalCall&) { ScriptClearTable(ScriptGetTableArgument(0)); }

void Size(InternalCall& call) {
  const std::int32_t index = ScriptGetTableArgument(0);
  const std::int32_t dimension = CheckedDimension(call, 1);
  // Dimension 1 of a table with lastX 4 answers 5.
  call.Answer(Variant::Long(LastIndexes(TableAt(index))[static_cast<std::size_t>(dimension - 1)] + 1));
}

void Fill(InternalCall& call) {
  const std::int32_t index = ScriptGetTableArgument(0);
  const Variant value = call.Argument(1);
  const Cell from = CheckedCell(call, index, 2);
  // The second corner is at arguments 5 to 7. If a from coordinate exceeds its to coordinate, that
  // loop runs zero times and no cell changes.
  const Cell to = CheckedCell(call, index, 5);
  ScriptTable3& table = TableAt(index);
  for (std::int32_t z = from[2]; z <= to[2]; ++z) {
    for (std::int32_t y = from[1]; y <= to[1]; ++y) {
      for (std::int32_t x = from[0]; x <= to[0]; ++x) table.Cell(x, y, z) = value;
    }
  }
}

// Removes one slice; the dimension shrinks by one but never below one slice,
// and a slice left without cells of its own holds 0.
void Delete(InternalCall& call) {
  const std::int32_t index = ScriptGetTableArgument(0);
  const std::int32_t dimension = CheckedDimension(call, 1);
  const std::int32_t row = call.ArgumentLong(2);
  ScriptTable3& table = TableAt(index);
  const std::array<std::int32_t, 3> old = LastIndexes(table);
  const auto axis = static_cast<std::size_t>(dimension - 1);
  // Rows are 1-based and run up to the axis size: with old[axis] 3, rows 1 to 4 are valid.
  if (row < 1 || row > old[axis] + 1) RaiseError(kErrData, "This row is invalid.");
  std::array<std::int32_t, 3> last = old;
  // Deleting the only slice leaves the last index at 0, so one slice remains; nothing is copied
  // into it and it keeps the zeros it starts with.
  last[axis] = std::max(0, last[axis] - 1);
  std::vector<Variant> cells(static_cast<std::size_t>(last[0] + 1) * static_cast<std::size_t>(last[1] + 1) *
                                 static_cast<std::size_t>(last[2] + 1),
                             Variant::Long(0));
  const std::int32_t removed = row - 1;
  for (std::int32_t z = 0; z <= old[2]; ++z) {
    for (std::int32_t y = 0; y <= old[1]; ++y) {
      for (std::int32_t x = 0; x <= old[0]; ++x) {
        Cell target{x, y, z};
        // With lastX 3 and row 2, removed is 1: x = 0 stays at 0, x = 1 is dropped, and x = 2 and
        // x = 3 move to 1 and 2, giving lastX 2.
        if (target[axis] == removed) continue;
        if (target[axis] > removed) --target[axis];
        // Cells are laid out with z outermost, then y, then x, using the new extents in last.
        cells[(static_cast<std::size_t>(target[2]) * static_cast<std::size_t>(last[1] + 1) +
               static_cast<std::size_t>(target[1])) *
                  static_cast<std::size_t>(last[0] + 1) +
              static_cast<std::size_t>(target[0])] = std::move(table.Cell(x, y, z));
      }
    }
  }
  // The vector and all three last indexes are replaced together, after every cell has been moved
  // out of the old vector.
  table.cells = std::move(cells);
  table.lastX = last[0];
  table.lastY = last[1];
  table.lastZ = last[2];
}

void Sort(InternalCall& call) {
  const std::int32_t index = ScriptGetTableArgument(0);
  // Arguments 4 to 6 name the key cell; argument 1 is the dimension, 2 asks for descending order
  // and 3 for numeric comparison.
  const Cell cell = CheckedCell(call, index, 4);
  const bool descending = call.ArgumentBoolean(2);
  const bool numeric = call.ArgumentBoolean(3);
  const std::int32_t dimension = CheckedDimension(call, 1);
  ScriptTable3& table = TableAt(index);
  const std::int32_t last = LastIndexes(table)[static_cast<std::size_t>(dimension - 1)];
  // The key goes back as 1-based coordinates, and the range covers the whole axis, from 0 to its
  // last index.
  ScriptSortArrayKeyed(table, dimension, {cell[0] + 1, cell[1] + 1, cell[2] + 1}, 0, last, descending, numeric);
}

void Find(InternalCall& call) {
  const std::int32_t index = ScriptGetTableArgument(0);
  // The start cell is at arguments 3 to 5; only its coordinate on the searched axis moves, up to
  // the last index of that axis.
  const Cell cell = CheckedCell(call, index, 3);
  const std::int32_t dimension = CheckedDimension(call, 1);
  const Variant value = call.Argument(2);
  const ScriptTable3& table = TableAt(index);
  const auto axis = static_cast<std::size_t>(dimension - 1);
  Cell at = cell;
  std::int32_t found = 0;
  for (; at[axis] <= LastIndexes(table)[axis]; ++at[axis]) {
    // ScriptValuesEqual makes a Null or array value never match. The answer is the 1-based
    // position along the axis, or 0 when no cell matches.
    if (ScriptValuesEqual(TableAt(index).Cell(at[0], at[1], at[2]), value)) {
      found = at[axis] + 1;
      break;
    }
  }
  call.Answer(Variant::Long(found));
}

// Script names mapped to their handlers; TableCommands hands out this array.
constexpr InternalCommand kTable[] = {
    {"Table.Clear", Clear}, {"Table.Edit", Edit}, {"Table.Item", Item}, {"Table.Resize", Resize},
    {"Table.Reset", Reset}, {"Table.Size", Size}, {"Table.Fill", Fill}, {"Table.Delete", Delete},
    {"Table.Sort", Sort},   {"Table.Find", Find},
};

}  // namespace

std::span<const InternalCommand> TableCommands() { return kTable; }

}  // namespace kiv
