// The name index: the records whose trimmed, lower-cased names share a key, in
// table order, and a rebuild whenever the table changed under it.
#include "core/name_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <random>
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

// Every key of the table and a few it does not hold.
std::vector<std::u16string> KeysOf(const std::vector<Named>& table) {
  std::vector<std::u16string> keys = {u"nobody", u""};
  for (const Named& record : table) keys.push_back(NameIndexKey(record.name));
  return keys;
}

void ExpectAgreesWithAScan(const NameIndex& index, const std::vector<Named>& table) {
  for (const std::u16string& key : KeysOf(table)) {
    EXPECT_EQ(Positions(index, table, key), Scanned(table, key))
        << "key \"" << std::string(key.begin(), key.end()) << "\"";
  }
}

// The same check in one pass over the table, for large tables.
void ExpectEveryKeyAsScanned(const NameIndex& index, const std::vector<Named>& table) {
  std::map<std::u16string, std::vector<std::int32_t>> scanned{{u"nobody", {}}};
  for (std::size_t i = 0; i < table.size(); ++i)
    scanned[NameIndexKey(table[i].name)].push_back(static_cast<std::int32_t>(i));
  for (const auto& [key, positions] : scanned) {
    EXPECT_EQ(Positions(index, table, key), positions) << "key \"" << std::string(key.begin(), key.end()) << "\"";
  }
}

// Thirty names, some sharing a key.
std::vector<Named> ThirtyNames() {
  std::vector<Named> table;
  const std::u16string names[] = {u"Ann", u"Bob", u" bob", u"Carl", u"BOB ", u"Dan"};
  for (int i = 0; i < 30; ++i) {
    const std::u16string name = i % 4 == 0 ? names[static_cast<std::size_t>(i / 4) % 6]
                                           : u"Guard " + std::u16string(1, static_cast<char16_t>(u'A' + i));
    table.push_back(Named{IndexedName<Named>(name)});
  }
  table.reserve(64);
  return table;
}

// Erases, with look-ups before and after each step, give what a scan gives,
// wherever they fall: the erased records' keys go and the records after them
// are found at their new positions.
TEST(NameIndexTest, ErasesAnywhereAreFollowedAsAScanSeesThem) {
  using Step = std::function<void(std::vector<Named>&, NameIndex&)>;
  const auto erase = [](std::ptrdiff_t at) {
    return Step(
        [at](std::vector<Named>& t, NameIndex&) { t.erase(t.begin() + (at < 0 ? std::ssize(t) + at : at)); });
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;  // each step is followed by look-ups
  };
  const std::vector<Case> cases = {
      {"erase the first", {erase(0)}},
      {"erase in the middle", {erase(15)}},
      {"erase the last", {erase(-1)}},
      {"erase the first of a shared key", {erase(4)}},
      {"erase a record of a shared key after its first", {erase(12)}},
      {"erase the first, middle and last in turn", {erase(0), erase(14), erase(-1), erase(0)}},
      {"erase three without a look-up between", {[](auto& t, auto&) {
         t.erase(t.begin() + 3);
         t.erase(t.begin() + 20);
         t.erase(t.begin());
       }}},
      {"erase a span in the middle", {[](auto& t, auto&) { t.erase(t.begin() + 10, t.begin() + 14); }}},
      {"erase a span longer than what follows it",
       {[](auto& t, auto&) { t.erase(t.begin() + 20, t.begin() + 27); }}},
      {"erase the tail", {[](auto& t, auto&) { t.erase(t.begin() + 25, t.end()); }}},
      {"erase records appended since the last look-up and before", {[](auto& t, auto&) {
         t.push_back({u"Eve"});
         t.push_back({u"bob"});
         t.erase(t.begin() + 28);
         t.erase(t.begin() + 5);
       }}},
      {"erase, then append in the freed place", {[](auto& t, auto&) {
         t.erase(t.begin() + 8);
         t.push_back({u"Carl"});
       }}},
      {"rename through the index after an erase",
       {erase(6), [](auto& t, NameIndex& i) { i.Rename(t, 20, u"Ann"); }, erase(2),
        [](auto& t, NameIndex& i) { i.Rename(t, 0, u"carl"); }}},
      {"assign a name in place after an erase", {[](auto& t, auto&) {
         t.erase(t.begin() + 2);
         t[10].name = u"Dan";
         t.erase(t.begin() + 1);
       }}},
      {"erase every record from the front", std::vector<Step>(30, erase(0))},
      {"erase every record from the back", std::vector<Step>(30, erase(-1))},
      {"erase every other record",
       [&erase] {
         std::vector<Step> steps;
         for (std::ptrdiff_t k = 0; k < 15; ++k) steps.push_back(erase(k));
         return steps;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Named> table = ThirtyNames();
    NameIndex index;
    ExpectAgreesWithAScan(index, table);
    for (std::size_t s = 0; s < c.steps.size(); ++s) {
      SCOPED_TRACE(s);
      c.steps[s](table, index);
      ExpectAgreesWithAScan(index, table);
      if (HasFailure()) return;
    }
  }
}

// A record moved out of the table leaves an empty name behind; a table cut
// and filled again in the same storage after that must not keep the moved
// record's key.
TEST(NameIndexTest, ANameMovedOutOfTheTableIsFollowed) {
  struct Change {
    const char* what;
    std::function<void(std::vector<Named>&, std::vector<Named>& other)> make;
  };
  const std::vector<Change> changes = {
      {"move the last record out, cut the end and append",
       [](auto& t, auto&) {
         const Named taken = std::move(t.back());
         t.pop_back();
         t.push_back({u"Zed"});
         EXPECT_EQ(taken.name.str(), u"bob ");
       }},
      {"move the last record into another table, cut the end and append",
       [](auto& t, auto& o) {
         o.push_back(std::move(t.back()));
         t.pop_back();
         t.push_back({u"Zed"});
       }},
      {"move a name out of a record",
       [](auto& t, auto&) { const IndexedName<Named> taken = std::move(t[1].name); }},
      {"move a record out of the middle", [](auto& t, auto& o) { o.push_back(std::move(t[2])); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    std::vector<Named> table = {{u"Bob"}, {u"Carl"}, {u"BOB"}, {u"Eve"}, {u"bob "}};
    std::vector<Named> other = {{u"Ann"}};
    table.reserve(16);
    NameIndex index;
    ExpectAgreesWithAScan(index, table);
    const std::vector<std::u16string> before = KeysOf(table);
    change.make(table, other);
    ExpectAgreesWithAScan(index, table);
    for (const std::u16string& key : before) EXPECT_EQ(Positions(index, table, key), Scanned(table, key));
  }
}

// Tables of one kind of record keep their own indexes: a change in one is
// never taken for a change in another, whichever changes and in what storage.
TEST(NameIndexTest, AChangeInOneTableLeavesTheOthersIndexesTrue) {
  struct Tables {
    std::vector<Named> a = ThirtyNames();
    std::vector<Named> b = ThirtyNames();
    NameIndex aNames, bNames;
  };
  struct Change {
    const char* what;
    std::function<void(Tables&)> make;
  };
  const std::vector<Change> changes = {
      {"erase in the first", [](Tables& t) { t.a.erase(t.a.begin() + 3); }},
      {"erase in the second", [](Tables& t) { t.b.erase(t.b.begin()); }},
      {"erase in both",
       [](Tables& t) {
         t.a.erase(t.a.begin() + 7);
         t.b.erase(t.b.begin() + 20);
       }},
      {"assign a name in the first", [](Tables& t) { t.a[9].name = u"Dan"; }},
      {"move a record from the first to the second",
       [](Tables& t) {
         t.b.insert(t.b.begin() + 2, std::move(t.a[5]));
         t.a.erase(t.a.begin() + 5);
       }},
      {"the first's storage freed and the second moved into new storage",
       [](Tables& t) {
         t.a = std::vector<Named>();
         t.b.reserve(t.b.capacity() + 64);
         t.b.erase(t.b.begin() + 1);
       }},
      {"swap the tables",
       [](Tables& t) {
         t.a.swap(t.b);
         t.a.erase(t.a.begin() + 4);
       }},
      {"swap the tables, write both, swap them back",
       [](Tables& t) {
         t.a.swap(t.b);
         t.a[3].name = u"Eve";
         t.b.erase(t.b.begin() + 6);
         t.a.swap(t.b);
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    Tables t;
    t.b[0].name = u"Zed";
    ExpectAgreesWithAScan(t.aNames, t.a);
    ExpectAgreesWithAScan(t.bNames, t.b);
    change.make(t);
    // The second's look-ups first: the first's writes must already have reached it.
    ExpectAgreesWithAScan(t.bNames, t.b);
    ExpectAgreesWithAScan(t.aNames, t.a);
    // And a change after both caught up.
    if (!t.a.empty()) t.a.erase(t.a.begin());
    ExpectAgreesWithAScan(t.bNames, t.b);
    ExpectAgreesWithAScan(t.aNames, t.a);
  }
}

// A rename through the index of a table that holds another table's storage
// for a while reaches the index that keys that storage.
TEST(NameIndexTest, ARenameInStorageLentToAnotherTableReachesItsIndex) {
  std::vector<Named> t1 = ThirtyNames();
  std::vector<Named> t2 = ThirtyNames();
  for (int k = 0; k < 30; ++k) {
    t1.push_back(t1[static_cast<std::size_t>(k)]);
    t2.push_back(t2[static_cast<std::size_t>(k)]);
  }
  const NameIndex i1;
  NameIndex i2;
  ASSERT_EQ(Positions(i1, t1, u"d"), (std::vector<std::int32_t>{}));
  std::swap(t1, t2);
  i2.Rename(t2, 56, u"d");
  std::swap(t1, t2);
  EXPECT_EQ(Positions(i1, t1, u"d"), (std::vector<std::int32_t>{56}));
  ExpectAgreesWithAScan(i1, t1);
  ExpectAgreesWithAScan(i2, t2);
}

// What the index does to follow a table, read off its counts: a rebuild would
// satisfy every comparison with a scan, so these pin that an erase kills its
// records' slots and that another table's writes never reach this index.
TEST(NameIndexTest, AnEraseIsFollowedWithoutRebuildingOrReKeying) {
  using Erase = std::function<void(std::vector<Named>&)>;
  const std::vector<std::pair<const char*, Erase>> erases = {
      {"the first", [](auto& t) { t.erase(t.begin()); }},
      {"in the middle", [](auto& t) { t.erase(t.begin() + 13); }},
      {"the last", [](auto& t) { t.pop_back(); }},
      {"a span", [](auto& t) { t.erase(t.begin() + 10, t.begin() + 14); }},
      {"three apart without a look-up between",
       [](auto& t) {
         t.erase(t.begin() + 3);
         t.erase(t.begin() + 20);
         t.erase(t.begin());
       }},
  };
  for (const auto& [what, erase] : erases) {
    SCOPED_TRACE(what);
    std::vector<Named> table = ThirtyNames();
    const NameIndex index;
    ExpectAgreesWithAScan(index, table);
    ASSERT_EQ(index.Builds(), 1u);
    erase(table);
    ExpectAgreesWithAScan(index, table);
    EXPECT_EQ(index.Builds(), 1u);
    EXPECT_EQ(index.ReKeyed(), 0u);
  }
}

TEST(NameIndexTest, AnotherTablesWritesLeaveThisIndexUntouched) {
  struct Tables {
    std::vector<Named> mine = ThirtyNames();
    std::vector<Named> other = ThirtyNames();
    NameIndex otherNames;
  };
  using Write = std::function<void(Tables&)>;
  const std::vector<std::pair<const char*, Write>> writes = {
      {"assign a name", [](Tables& t) { t.other[4].name = u"Dan"; }},
      {"assign a record", [](Tables& t) { t.other[7] = Named{u"Eve"}; }},
      {"rename through its index", [](Tables& t) { t.otherNames.Rename(t.other, 2, u"Eve"); }},
      {"erase", [](Tables& t) { t.other.erase(t.other.begin() + 5); }},
      {"insert", [](Tables& t) { t.other.insert(t.other.begin() + 1, Named{u"Zed"}); }},
      {"cut the end", [](Tables& t) { t.other.pop_back(); }},
      {"swap two records", [](Tables& t) { std::swap(t.other[0], t.other[9]); }},
      {"move a record out", [](Tables& t) { const Named taken = std::move(t.other[3]); }},
  };
  for (const auto& [what, write] : writes) {
    SCOPED_TRACE(what);
    Tables t;
    const NameIndex index;
    ExpectAgreesWithAScan(index, t.mine);
    ExpectAgreesWithAScan(t.otherNames, t.other);
    write(t);
    ExpectAgreesWithAScan(t.otherNames, t.other);
    ExpectAgreesWithAScan(index, t.mine);
    EXPECT_EQ(index.Builds(), 1u);
    EXPECT_EQ(index.ReKeyed(), 0u);
  }
}

// Random runs of every kind of write, over three tables of one kind of record
// with an index each and storage that moves, against a plain scan after each
// step: a removal followed from one table must never leave another's index,
// or its own, behind.
TEST(NameIndexTest, RandomWritesAcrossTablesAgreeWithAScan) {
  const std::u16string names[] = {u"Ann", u"bob", u" BOB", u"Carl", u"", u"Dan ", u"eve", u"EVE"};
  std::mt19937 random(20261212);
  const auto pick = [&random](std::size_t count) {
    return static_cast<std::ptrdiff_t>(std::uniform_int_distribution<std::size_t>(0, count - 1)(random));
  };
  const auto name = [&] { return names[static_cast<std::size_t>(pick(std::size(names)))]; };
  const auto record = [&] { return Named{IndexedName<Named>(name())}; };
  for (int run = 0; run < 24; ++run) {
    SCOPED_TRACE(run);
    std::vector<Named> tables[3];
    NameIndex indexes[3];
    for (auto& table : tables) {
      for (int i = 0; i < (run % 4 < 2 ? 30 : 400); ++i) table.push_back(record());
    }
    for (int step = 0; step < 300; ++step) {
      SCOPED_TRACE(step);
      std::vector<Named>& t = tables[pick(3)];
      std::vector<Named>& other = tables[pick(3)];
      // Half the runs erase more, so that many slots die between rebuilds.
      std::size_t kind = static_cast<std::size_t>(pick(run % 2 == 0 ? 13 : 19));
      if (kind >= 13) kind = 1 + kind % 3;
      if (t.empty() && kind != 0) {
        t.push_back(record());
      } else if (kind == 0) {
        t.push_back(record());
      } else if (kind == 1 || kind == 2) {
        t.erase(t.begin() + pick(t.size()));
      } else if (kind == 3) {
        const std::ptrdiff_t from = pick(t.size());
        t.erase(t.begin() + from, t.begin() + from + pick(std::min<std::size_t>(t.size() - from, 5) + 1));
      } else if (kind == 4) {
        t[static_cast<std::size_t>(pick(t.size()))].name = name();
      } else if (kind == 5) {
        t.insert(t.begin() + pick(t.size() + 1), record());
      } else if (kind == 6 && &t != &other) {
        other.insert(other.begin() + pick(other.size() + 1), std::move(t[static_cast<std::size_t>(pick(t.size()))]));
      } else if (kind == 7) {
        t.pop_back();
      } else if (kind == 8) {
        std::swap(t[static_cast<std::size_t>(pick(t.size()))], t[static_cast<std::size_t>(pick(t.size()))]);
      } else if (kind == 9) {
        t.shrink_to_fit();
        t.reserve(t.size() + static_cast<std::size_t>(pick(64)));
      } else if (kind == 10 && &t != &other) {
        t.swap(other);
      } else if (kind == 11) {
        const std::size_t at = static_cast<std::size_t>(pick(t.size()));
        indexes[&t - tables].Rename(t, at, name());
      } else if (kind == 12 && &t != &other && !other.empty()) {
        // A rename made through a table's index while the table holds another's storage.
        t.swap(other);
        indexes[&t - tables].Rename(t, static_cast<std::size_t>(pick(t.size())), name());
        t.swap(other);
      }
      // Look up one table or all of them, so that writes pile up between look-ups too.
      const std::ptrdiff_t looked = pick(4);
      for (std::ptrdiff_t k = 0; k < 3; ++k) {
        if (looked == 3 || looked == k) ExpectEveryKeyAsScanned(indexes[k], tables[k]);
      }
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace kiv
