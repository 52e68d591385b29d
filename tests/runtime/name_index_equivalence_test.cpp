// Name look-ups through the per-map indexes give what a scan of the maps
// gives, while the running sample game's scripts add, rename and delete actors,
// the marked ones are taken off their maps, and maps are loaded and reloaded
// from the package: a seeded random walk, checked after every step for a set
// of names that differ in letter case and blanks, with exact and loose name
// matching.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "data/map_loader.h"
#include "player/marked_removal.h"
#include "running_sample_game.h"
#include "script/script_actor_resolvers.h"
#include "script/script_object_names.h"
#include "script/script_resolve_support.h"

namespace kiv::test {
namespace {

const std::vector<std::u16string> kNames = {u"Extra",    u"extra", u" Extra ", u"Guard A", u"GUARD A",
                                            u"guard a ", u"Жук",   u"жук",     u"Straße",  u"STRASSE",
                                            u"ÀRC",      u"àrc",   u"Bob",     u"Zed"};

struct Hit {
  std::int32_t map = -1;
  std::int32_t index = -1;
  friend bool operator==(const Hit&, const Hit&) = default;
};

std::ostream& operator<<(std::ostream& out, const Hit& hit) {
  return out << "map " << hit.map << " index " << hit.index;
}

class NameIndexEquivalenceTest : public RunningSampleGameTest {
 protected:
  void SetUp() override {
    RunningSampleGameTest::SetUp();
    StartWithVaultUnloaded();
  }

  static void SetLoose(bool loose) { storedProjectSettings.flags[22] = loose ? -1 : 0; }

  // The scan the index stands in for: every map from the last down, the
  // highest matching actor of the first map with one.
  static Hit Scanned(const std::u16string& argument) {
    const ScriptSearchName name = ScriptPrepareName(argument);
    for (std::int32_t map = gameData.maps.LastIndex(); map >= -1; --map) {
      const std::int32_t index = ScriptFindNamed(gameData.maps[map].actors, name.text, name.loose);
      if (index >= 0) return Hit{map, index};
    }
    return Hit{};
  }

  void ExpectResolutionsMatchTheScan(const std::string& step) {
    CallFrame frame;
    frame.ownerMap = town_;
    PushCallFrame(frame, Script());
    for (const bool loose : {false, true}) {
      SetLoose(loose);
      for (const std::u16string& name : kNames) {
        const ScriptValue found = ScriptResolveActor(name, -1, false, false);
        const Hit indexed = found.value.AsLong() < 0 ? Hit{} : Hit{found.mapIndex, found.value.AsLong()};
        EXPECT_EQ(indexed, Scanned(name))
            << step << ", name \"" << Utf16ToUtf8(name) << "\", loose " << loose;
      }
    }
    SetLoose(false);
    PopCallFrame();
  }

  std::u16string AnyName() { return kNames[Pick(kNames.size())]; }
  std::size_t Pick(std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
  }

  std::mt19937 random_{20261212};
};

TEST_F(NameIndexEquivalenceTest, ActorResolutionsFollowAddsRenamesRemovalsAndMapLoads) {
  ExpectResolutionsMatchTheScan("start");
  const std::int32_t cellar = MapNamed(u"Cellar");
  ASSERT_GE(cellar, 0);
  for (int step = 0; step < 80; ++step) {
    const std::size_t kind = Pick(6);
    std::string what;
    SetLoose(Pick(2) == 1);
    if (kind <= 1) {
      const std::u16string map = Pick(2) == 0 ? u"Town" : u"Cellar";
      what = "add " + Utf16ToUtf8(AnyName()) + " to " + Utf16ToUtf8(map);
      RunOnTown(u"Map(\"" + map + u"\").CreateActor(\"Guard\", \"" + AnyName() + u"\", 48, 48, 0, \"Down\")");
    } else if (kind == 2) {
      const std::u16string from = AnyName();
      const std::u16string to = AnyName();
      what = "rename " + Utf16ToUtf8(from) + " to " + Utf16ToUtf8(to);
      RunOnTown(u"SET Actor(\"" + from + u"\").Name = \"" + to + u"\"");
    } else if (kind == 3) {
      const std::u16string name = AnyName();
      what = "delete " + Utf16ToUtf8(name) + " and take the marked off";
      RunOnTown(u"Actor(\"" + name + u"\").Delete");
      for (std::int32_t map = gameData.maps.LastIndex(); map >= -1; --map) RemoveMarkedObjects(map);
    } else if (kind == 4) {
      what = "reload the Cellar";
      LoadMapFromPackage(u"Cellar", false, cellar, false);
    } else {
      // The first time loads the Vault, whose Bob adds actors to it and the Town.
      what = "name an actor of the Vault";
      RunOnTown(u"SET Gold = Actor(\"|Vault:Bob\").X");
    }
    ExpectResolutionsMatchTheScan("step " + std::to_string(step) + ": " + what);
    if (HasFailure()) return;
  }
  EXPECT_GE(MapNamedAnyCase(u"Vault"), 0) << "the walk loaded the Vault";
}

}  // namespace
}  // namespace kiv::test
