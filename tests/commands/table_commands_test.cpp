// The Table commands run from scripts over the table "grid".
#include "internal_commands_fixture.h"

namespace kiv::test {
namespace {

// Builds the table "grid" fresh for each case and reads back its cells and sizes, so the
// expectations can compare whole tables.
class Tables : public InternalCommandsTest {
 protected:
  // grid: w x h x d cells numbered x + 10 y + 100 z (1-based).
  ScriptTable3& Grid(std::int32_t w, std::int32_t h, std::int32_t d) {
    // Clearing first makes grid the only table, which is why index 0 is always grid.
    scriptGlobals.tables.clear();
    Table(u"grid", w, h, d);
    ScriptTable3& grid = scriptGlobals.tables[0];
    // Coordinates are 0-based here but the values are 1-based: cell x=0, y=1, z=0 holds 1 + 20 +
    // 100 = 121, which scripts read as Table.Item(grid, 1, 2, 1).
    for (std::int32_t z = 0; z < d; ++z)
      for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) grid.Cell(x, y, z) = Variant::Long((x + 1) + 10 * (y + 1) + 100 * (z + 1));
    return grid;
  }
  // Valid only once a table exists, after Grid or Table has run.
  ScriptTable3& Get() { return scriptGlobals.tables[0]; }
  // The cells x fastest, then y, then z.
  std::vector<Variant> Cells() { return Get().cells; }
  // The table keeps its last indices, which are 0-based, so adding 1 gives the counts a script
  // passes to Table.Resize.
  std::vector<std::int32_t> Sizes() { return {Get().lastX + 1, Get().lastY + 1, Get().lastZ + 1}; }
};

std::vector<Variant> Values(std::initializer_list<std::int32_t> values) { return Longs(values); }

// One table-driven case: the grid it starts from, the script, and what result, error, sizes and
// cells must follow.
struct Case {
  const char* what;
  std::array<std::int32_t, 3> start;  // the grid's sizes before
  const char16_t* script;
  Variant result;
  // nullptr means no error may be logged, and the result is then compared.
  const char* error;
  std::vector<std::int32_t> sizes;  // afterwards; empty: unchanged
  std::vector<Variant> cells;       // afterwards; empty: unchanged
};

TEST_F(Tables, EdgeCasesAndMessages) {
  // A default Variant, the result of a script that returns nothing.
  const Variant none;
  // Worked traces: deleting slice 2 along 1 on 3x2x1 (111 112 113 / 121 122 123) drops x=2 and
  // leaves 111 113 121 123. Filling 0 from (2,1,1) to (3,2,1) zeroes 112, 113, 122 and 123. Find
  // along 2 from y=3 returns 0 for 121, which sits at y=2 before the start, and finds the text
  // "141" at y=4. Deleting the only slice keeps the size and zeroes the cells. Resizing with a
  // zero size is reported as invalid before the product is checked for being too large.
  const Case cases[] = {
      {"clear keeps the sizes", {2, 1, 1}, u"Table.Clear(grid)", none, nullptr, {}, Values({0, 0})},
      {"edit", {2, 1, 1}, u"Table.Edit(grid, \"x\", 2, 1, 1)", none, nullptr, {},
       {Variant::Long(111), Variant::Text(u"x")}},
      {"edit outside", {2, 1, 1}, u"Table.Edit(grid, 1, 3, 1, 1)", none,
       "Element (3, 1, 1) does not exist in table that is of size (2, 1, 1).", {}, {}},
      {"item", {2, 2, 1}, u"Return(Table.Item(grid, 1, 2, 1))", Variant::Long(121), nullptr, {}, {}},
      {"item at 0", {2, 2, 1}, u"Return(Table.Item(grid, 0, 1, 1))", none,
       "Element (0, 1, 1) does not exist in table that is of size (2, 2, 1).", {}, {}},
      {"item at the lowest Long", {2, 2, 1}, u"Return(Table.Item(grid, 1, -2147483648, 1))", none,
       "Element (1, -2147483648, 1) does not exist in table that is of size (2, 2, 1).", {}, {}},
      {"fill from the lowest Long", {2, 2, 1}, u"Table.Fill(grid, 0, 1, 1, -2147483648, 2, 2, 1)", none,
       "Element (1, 1, -2147483648) does not exist in table that is of size (2, 2, 1).", {}, {}},
      {"resize keeping", {2, 2, 1}, u"Table.Resize(grid, 0, 3, 3, 1)", none, nullptr, {3, 3, 1},
       Values({111, 112, 0, 121, 122, 0, 0, 0, 0})},
      {"resize resetting", {2, 2, 1}, u"Table.Resize(grid, 1, 2, 2, 2)", none, nullptr, {2, 2, 2},
       Values({0, 0, 0, 0, 0, 0, 0, 0})},
      {"resize smaller keeping", {3, 2, 1}, u"Table.Resize(grid, \"no\", 2, 1, 1)", none, nullptr, {2, 1, 1},
       Values({111, 112})},
      {"resize to nothing", {2, 2, 1}, u"Table.Resize(grid, 0, 2, 0, \"1\")", none,
       "Resizing to size (2, 0, 1) is invalid.", {}, {}},
      {"resize beyond what memory holds", {2, 2, 1}, u"Table.Resize(grid, 1, 2000, 2000, 1000)", none,
       "Resizing to size (2000, 2000, 1000) is too large.", {}, {}},
      {"resize of three large sizes", {2, 2, 1}, u"Table.Resize(grid, 1, 2000000000, 2000000000, 2000000000)", none,
       "Resizing to size (2000000000, 2000000000, 2000000000) is too large.", {}, {}},
      {"a size of 0 is invalid before any is too large", {2, 2, 1},
       u"Table.Resize(grid, 1, 2000000000, 2000000000, 0)", none,
       "Resizing to size (2000000000, 2000000000, 0) is invalid.", {}, {}},
      {"size", {4, 5, 6}, u"Return(Table.Size(grid, 3))", Variant::Long(6), nullptr, {}, {}},
      {"size of dimension 4", {4, 5, 6}, u"Return(Table.Size(grid, 4))", none, "Subscript out of range", {}, {}},
      {"fill", {3, 2, 1}, u"Table.Fill(grid, 0, 2, 1, 1, 3, 2, 1)", none, nullptr, {},
       Values({111, 0, 0, 121, 0, 0})},
      {"fill reversed fills nothing", {3, 2, 1}, u"Table.Fill(grid, 0, 2, 1, 1, 1, 2, 1)", none, nullptr, {}, {}},
      {"fill to a corner outside", {3, 2, 1}, u"Table.Fill(grid, 0, 1, 1, 1, 4, 2, 1)", none,
       "Element (4, 2, 1) does not exist in table that is of size (3, 2, 1).", {}, {}},
      {"delete slice 2 along 1", {3, 2, 1}, u"Table.Delete(grid, 1, 2)", none, nullptr, {2, 2, 1},
       Values({111, 113, 121, 123})},
      {"delete along 2", {2, 3, 1}, u"Table.Delete(grid, 2, 1)", none, nullptr, {2, 2, 1},
       Values({121, 122, 131, 132})},
      {"delete the only slice", {2, 1, 1}, u"Table.Delete(grid, 2, 1)", none, nullptr, {2, 1, 1}, Values({0, 0})},
      {"delete a slice that is not there", {3, 2, 1}, u"Table.Delete(grid, 1, 4)", none, "This row is invalid.", {},
       {}},
      {"delete slice 0", {3, 2, 1}, u"Table.Delete(grid, 1, 0)", none, "This row is invalid.", {}, {}},
      {"delete along 0", {3, 2, 1}, u"Table.Delete(grid, 0, 1)", none, "Subscript out of range", {}, {}},
      {"sort one line", {3, 2, 1},
       u"Table.Edit(grid, 10, 1, 2, 1)\r\nTable.Edit(grid, 9, 2, 2, 1)\r\nTable.Edit(grid, 100, 3, 2, 1)\r\n"
       u"Table.Sort(grid, 1, 0, 1, 1, 2, 1)",
       none, nullptr, {}, Values({111, 112, 113, 9, 10, 100})},
      {"sort descending by text", {3, 1, 1}, u"Table.Sort(grid, 1, 1, 0, 3, 1, 1)", none, nullptr, {},
       Values({113, 112, 111})},
      {"sort along 5", {3, 1, 1}, u"Table.Sort(grid, 5, 1, 0, 1, 1, 1)", none, "Subscript out of range", {}, {}},
      {"find along 2 from a cell", {1, 5, 1}, u"Return(Table.Find(grid, 2, 121, 1, 3, 1))", Variant::Long(0),
       nullptr, {}, {}},
      {"find along 2 found", {1, 5, 1}, u"Return(Table.Find(grid, 2, \"141\", 1, 3, 1))", Variant::Long(4), nullptr,
       {}, {}},
      {"find along 3", {1, 1, 3}, u"Return(Table.Find(grid, 3, 311, 1, 1, 1))", Variant::Long(3), nullptr, {}, {}},
      {"not a table", {1, 1, 1}, u"Table.Clear(5)", none, "Cannot use this command with something that is not a table.",
       {}, {}},
      {"a text for a number", {1, 1, 1}, u"Table.Edit(grid, 1, \"one\", 1, 1)", none, "Type mismatch", {}, {}},
  };
  // Every case rebuilds grid from its own start, so no case sees what an earlier one left.
  for (const Case& c : cases) {
    Grid(c.start[0], c.start[1], c.start[2]);
    const std::vector<Variant> before = Cells();
    const std::vector<std::int32_t> sizesBefore = Sizes();
    const std::size_t logBefore = ErrorLog().size();
    const Variant result = RunScript(c.script);
    // LastError is read only when the log grew, so a message left by an earlier case is never
    // mistaken for this one's.
    const std::string error = ErrorLog().size() == logBefore ? std::string() : LastError();
    EXPECT_EQ(error, c.error == nullptr ? "" : c.error) << c.what;
    // Results are compared only for the cases expected to succeed.
    if (c.error == nullptr) {
      EXPECT_EQ(result, c.result) << c.what;
    }
    // Every error case leaves sizes and cells empty, so it also checks that a failing command
    // leaves the table as it was.
    EXPECT_EQ(Sizes(), c.sizes.empty() ? sizesBefore : c.sizes) << c.what;
    EXPECT_EQ(Cells(), c.cells.empty() ? before : c.cells) << c.what;
  }
}

// A large table that memory holds resizes, its old cells kept beside the new.
TEST_F(Tables, ALargeTableThatMemoryHoldsResizesKeepingItsCells) {
  Grid(2, 2, 1);
  // 1500 x 1500 = 2,250,000 cells is accepted, while 2000 x 2000 x 1000 = 4,000,000,000 in the
  // case table is refused.
  EXPECT_EQ(ErrorOfScript(u"Table.Resize(grid, 0, 1500, 1500, 1)"), "");
  EXPECT_EQ(Sizes(), (std::vector<std::int32_t>{1500, 1500, 1}));
  // The cell at (2, 2, 1) keeps its value, 2 + 20 + 100 = 122.
  EXPECT_EQ(RunScript(u"Return(Table.Item(grid, 2, 2, 1))"), Variant::Long(22 + 100));
  // A cell that is new after the resize holds Long 0.
  EXPECT_EQ(RunScript(u"Return(Table.Item(grid, 1500, 1500, 1))"), Variant::Long(0));
}

// The cells of all tables count together against the limit: tables that
// each fit alone fail together, and a table reset or shrunk gives its cells back.
TEST_F(Tables, AllTablesTogetherStayWithinTheCellLimit) {
  // The destructor resets the limit even when an expectation fails, so the 1000-cell limit cannot
  // leak into other tests.
  struct SmallLimit {
    SmallLimit() { SetTableCellLimit(1000); }
    ~SmallLimit() { SetTableCellLimit(0); }
  } limit;
  scriptGlobals.tables.clear();
  for (const char16_t* name : {u"a", u"b", u"c"}) Table(name, 1, 1, 1);
  auto cells = [] {
    std::vector<std::size_t> counts;
    for (const ScriptTable3& table : scriptGlobals.tables) counts.push_back(table.cells.size());
    return counts;
  };
  const char kTooLarge[] = "Resizing to size (20, 20, 1) is too large.";
  EXPECT_EQ(ErrorOfScript(u"Table.Resize(a, 1, 20, 20, 1)"), "");
  EXPECT_EQ(ErrorOfScript(u"Table.Resize(b, 1, 20, 20, 1)"), "");
  // a and b hold 400 each and c holds 1; raising c to 400 would make 1200, more than 1000.
  EXPECT_EQ(ErrorOfScript(u"Table.Resize(c, 1, 20, 20, 1)"), kTooLarge);  // 400 more beside 801
  // The refused resize leaves c at its single cell.
  EXPECT_EQ(cells(), (std::vector<std::size_t>{400, 400, 1}));
  // Resetting a brings it back to 1 cell, so c fits: 1 + 400 + 400 = 801.
  EXPECT_EQ(ErrorOfScript(u"Table.Reset(a)\r\nTable.Resize(c, 1, 20, 20, 1)"), "");
  // a at 400 would make 1200 again.
  EXPECT_EQ(ErrorOfScript(u"Table.Resize(a, 1, 20, 20, 1)"), kTooLarge);
  // Shrinking b to 25 frees room: 400 + 25 + 400 = 825, within 1000.
  EXPECT_EQ(ErrorOfScript(u"Table.Resize(b, 0, 5, 5, 1)\r\nTable.Resize(a, 1, 20, 20, 1)"), "");
  EXPECT_EQ(cells(), (std::vector<std::size_t>{400, 25, 400}));
}

TEST_F(Tables, AfterResetTheTableIsOneEmptyCell) {
  Grid(3, 3, 3);
  // Sizes 1 and 1 join as texts into "11".
  EXPECT_EQ(RunScript(u"Table.Reset(grid)\r\nReturn(Table.Size(grid, 1) & Table.Size(grid, 3))"), Variant::Text(u"11"));
  // The reset cell holds an empty Variant, not Long 0.
  EXPECT_EQ(RunScript(u"Return(Table.Item(grid, 1, 1, 1))"), Variant());
  EXPECT_EQ(ErrorOfScript(u"Table.Edit(grid, 1, 2, 1, 1)"),
            "Element (2, 1, 1) does not exist in table that is of size (1, 1, 1).");
  RunScript(u"Table.Resize(grid, 0, 2, 1, 1)");
  // Resizing while keeping cells retains the empty cell at x=1 and fills the new x=2 with Long 0,
  // so the two kinds of cell sit side by side.
  EXPECT_EQ(Cells(), (std::vector<Variant>{Variant(), Variant::Long(0)}));
}

}  // namespace
}  // namespace kiv::test
