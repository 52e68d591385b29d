// The name index: the records whose trimmed, case-folded names share a key, in
// table order, and a rebuild whenever the table changed under it.
#include "core/name_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiv {
namespace {

struct Named {
  std::u16string name;
};

// Every position the index gives for the key, following the chain.
std::vector<std::int32_t> Positions(const NameIndex& index, const std::vector<Named>& table,
                                    const std::u16string& key) {
  std::vector<std::int32_t> positions;
  for (std::int32_t at = index.First(table, key); at >= 0; at = index.Next(at)) positions.push_back(at);
  return positions;
}

TEST(NameIndexTest, NamesThatDifferInCaseAndOuterBlanksShareAKeyInTableOrder) {
  const std::vector<Named> table = {{u"Bobby"}, {u" Bob"}, {u"Ann"}, {u"BOB  "}, {u"bob"},
                                    {u"b ob"},  {u"ЖУК"},  {u"жук"}, {u"  "},    {u""}};
  const NameIndex index;
  EXPECT_EQ(Positions(index, table, NameIndexKey(u"BoB")), (std::vector<std::int32_t>{1, 3, 4}));
  EXPECT_EQ(Positions(index, table, NameIndexKey(u" жУк ")), (std::vector<std::int32_t>{6, 7}));
  EXPECT_EQ(Positions(index, table, NameIndexKey(u" ")), (std::vector<std::int32_t>{8, 9}));
  EXPECT_EQ(Positions(index, table, NameIndexKey(u"b ob")), (std::vector<std::int32_t>{5}));
  EXPECT_TRUE(Positions(index, table, NameIndexKey(u"Carl")).empty());
}

TEST(NameIndexTest, TheIndexFollowsItsTable) {
  std::vector<Named> table = {{u"Ann"}, {u"Bob"}};
  NameIndex index;
  EXPECT_EQ(Positions(index, table, u"carl"), (std::vector<std::int32_t>{}));

  // Growing and shrinking are noticed without being told.
  table.push_back({u"Carl"});
  EXPECT_EQ(Positions(index, table, u"carl"), (std::vector<std::int32_t>{2}));
  table.erase(table.begin());
  EXPECT_EQ(Positions(index, table, u"carl"), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(Positions(index, table, u"ann"), (std::vector<std::int32_t>{}));

  // So is a table replaced by another of the same size.
  table = std::vector<Named>{{u"Dan"}, {u"Eve"}};
  EXPECT_EQ(Positions(index, table, u"eve"), (std::vector<std::int32_t>{1}));

  // A rename in place is seen once the index is told.
  table[0].name = u"Eve";
  index.Invalidate();
  EXPECT_EQ(Positions(index, table, u"eve"), (std::vector<std::int32_t>{0, 1}));
}

TEST(NameIndexTest, ACopiedIndexServesTheCopiedTable) {
  struct Owner {
    std::vector<Named> table;
    NameIndex index;
  };
  Owner first{{{u"Ann"}, {u"Bob"}}, {}};
  ASSERT_EQ(Positions(first.index, first.table, u"bob"), (std::vector<std::int32_t>{1}));
  Owner second = first;
  second.table[1].name = u"Carl";
  EXPECT_EQ(Positions(second.index, second.table, u"carl"), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(Positions(first.index, first.table, u"bob"), (std::vector<std::int32_t>{1}));
  first = second;
  EXPECT_EQ(Positions(first.index, first.table, u"bob"), (std::vector<std::int32_t>{}));
}

}  // namespace
}  // namespace kiv
