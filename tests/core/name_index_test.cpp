// The name index: the records whose trimmed, lower-cased names share a key, in
// table order, and a rebuild whenever the table changed under it.
#include "core/name_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kiv {
namespace {

struct Named {
  IndexedName<Named> name;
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

// The positions a scan of the table gives for the key.
std::vector<std::int32_t> Scanned(const std::vector<Named>& table, const std::u16string& key) {
  std::vector<std::int32_t> positions;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (NameIndexKey(table[i].name) == key) positions.push_back(static_cast<std::int32_t>(i));
  }
  return positions;
}

// Each change of the table, made with no look-up since the index was last
// true, leaves an index that agrees with a scan for every key, never told.
TEST(NameIndexTest, EveryChangeOfTheTableIsFollowedWithoutBeingTold) {
  struct Change {
    const char* what;
    std::function<void(std::vector<Named>&, std::vector<Named>& other, NameIndex&)> make;
  };
  const std::vector<Change> changes = {
      {"append", [](auto& t, auto&, auto&) { t.push_back({u"Zed"}); }},
      {"append a name already there", [](auto& t, auto&, auto&) { t.push_back({u"bob"}); }},
      {"rename through the index", [](auto& t, auto&, NameIndex& i) { i.Rename(t, 1, u"Ann"); }},
      {"rename the first of a key through the index", [](auto& t, auto&, NameIndex& i) { i.Rename(t, 0, u"Eve"); }},
      {"rename to no name through the index", [](auto& t, auto&, NameIndex& i) { i.Rename(t, 2, u""); }},
      {"rename an appended record through the index",
       [](auto& t, auto&, NameIndex& i) {
         t.push_back({u"New"});
         i.Rename(t, t.size() - 1, u"bob");
       }},
      {"assign a name in place", [](auto& t, auto&, auto&) { t[3].name = u"Ann"; }},
      {"assign a record in place", [](auto& t, auto&, auto&) { t[1] = Named{u"Carl"}; }},
      {"erase in the middle", [](auto& t, auto&, auto&) { t.erase(t.begin() + 1); }},
      {"insert in the middle", [](auto& t, auto&, auto&) { t.insert(t.begin() + 1, Named{u"Zed"}); }},
      {"cut the end", [](auto& t, auto&, auto&) { t.pop_back(); }},
      {"cut the end and append again",
       [](auto& t, auto&, auto&) {
         t.pop_back();
         t.push_back({u"Zed"});
       }},
      {"refill in the same storage",
       [](auto& t, auto&, auto&) {
         const std::size_t size = t.size();
         t.clear();
         for (std::size_t k = 0; k < size; ++k) t.push_back({k % 2 == 0 ? u"Carl" : u"Zed"});
       }},
      {"swap two records", [](auto& t, auto&, auto&) { std::swap(t[0], t[3]); }},
      {"sort", [](auto& t, auto&, auto&) {
         std::sort(t.begin(), t.end(), [](const Named& a, const Named& b) { return a.name.str() > b.name.str(); });
       }},
      {"swap with another table", [](auto& t, auto& o, auto&) { t.swap(o); }},
      {"take another table", [](auto& t, auto& o, auto&) { t = std::move(o); }},
      {"copy another table", [](auto& t, auto& o, auto&) { t = o; }},
  };
  const std::vector<std::u16string> keys = {u"ann", u"bob", u"carl", u"eve", u"zed", u"new", u""};
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    std::vector<Named> table = {{u"Bob"}, {u"Carl"}, {u"BOB"}, {u"Eve"}, {u"bob "}};
    std::vector<Named> other = {{u"Zed"}, {u"ann"}, {u"Zed"}, {u"Bob"}, {u"Eve"}, {u"Carl"}};
    table.reserve(16);
    NameIndex index;
    for (const std::u16string& key : keys) ASSERT_EQ(Positions(index, table, key), Scanned(table, key));
    change.make(table, other, index);
    for (std::size_t k = 0; k < keys.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(Positions(index, table, keys[k]), Scanned(table, keys[k]));
    }
  }
}

}  // namespace
}  // namespace kiv
