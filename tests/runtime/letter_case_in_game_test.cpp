// One letter-case rule in the running sample game: the text functions, the
// loose comparisons and sorts, the loose matching of object names read from
// the package, map references by name and the keys of the settings file, in
// alphabets beyond Latin-1.
#include <gtest/gtest.h>

#include <string>

#include "running_sample_game.h"
#include "script/project_options.h"

namespace kiv::test {
namespace {

// A map "Château" holding the character "Character Жук" and the actor "Страж".
ByteList CastleBytes(const SampleGameIds& ids) {
  MapFixture castle;
  castle.id.bytes.fill(0xD8);
  castle.displayName = u"Château";
  castle.width = 7;
  castle.height = 7;
  castle.layerCount = 0;
  castle.valuesAA = {0.0f, 0.0f, 0.0f};  // no force: actors stay where they are put
  const auto cells = static_cast<std::size_t>(8 * 8);
  for (TileGroupFixture& group : castle.groups) {
    group.slotGrid.assign(cells, 0);
    group.tileGrid.assign(cells, 0);
  }
  castle.groups[0].slotIds = {ids.tiles};
  castle.groups[0].slotGrid.assign(cells, 1);
  Actor beetle;
  beetle.name = u"Character Жук";
  beetle.displayName = u"Жук";
  beetle.x = 100;
  beetle.y = 120;
  beetle.templateId = ids.guard;
  Actor guard;
  guard.name = u"Страж";
  guard.displayName = u"Страж";
  guard.x = 60;
  guard.y = 70;
  guard.templateId = ids.guard;
  castle.body.actors = {beetle, guard};
  return MapFileBytes(castle);
}

class LetterCaseInGameTest : public RunningSampleGameTest {
 protected:
  // The sample game with "Town" and "Château" loaded from the package.
  void SetUp() override {
    RunningSampleGameTest::SetUp();
    PackageWriter writer = SampleGamePackage();
    writer.AddCompressed("Ch\xE2teau.kmp", CastleBytes(SampleGameIds()));
    const ByteList bytes = writer.Build();
    package.packageEntries = PackageParse(bytes.data(), bytes.size(), kPackageOldNameLength);
    package.packagePath = "/games/sample/DATA.kRC";
    ResetGameData();
    LoadProjectState();
    ASSERT_TRUE(LoadGameData());
    for (std::u16string name : {u"Château", u"Town"}) {
      std::int32_t index = -2;
      ResolveMapReference(index, name, Identifier(), false, true);
      ASSERT_GE(index, 0);
    }
    MathInit(dataSettings.gridCellSize, storedProjectSettings.mathInitValue);
    town_ = MapNamed(u"Town");
    ASSERT_GE(town_, 0);
    castle_ = MapNamed(u"Château");
    ASSERT_GE(castle_, 0);
    ASSERT_TRUE(ScriptLooseNameMatching());
  }

  std::int32_t castle_ = -1;
};

// Each script's result as text, next to what it must be.
TEST_F(LetterCaseInGameTest, ScriptsIgnoreLetterCaseInEveryAlphabet) {
  struct Case {
    const char16_t* script;
    const char16_t* result;
  };
  const Case cases[] = {
      // the text functions
      {u"Return(\"\" & Text.Contains(\"ЖУК\", \"жук\"))", u"1"},
      {u"Return(\"\" & Text.Search(\"ΑΒΓ\", \"β\", 1, 0))", u"2"},
      {u"Return(Text.Replace(\"ĀB\", \"ā\", \"x\"))", u"xB"},
      {u"Return(\"\" & Text.StartsWith(\"Ωμέγα\", \"ωΜ\"))", u"1"},
      {u"Return(\"\" & Text.EndsWith(\"Łódź\", \"ÓDŹ\"))", u"1"},
      {u"Return(\"\" & Text.Search(\"жук ЖУК\", \"ж\", -1, 1))", u"5"},
      {u"Return(Text.Replace(\"K\u212Ak\", \"k\", \"x\"))", u"xxx"},  // K, the Kelvin sign and k
      {u"Return(\"\" & Text.Search(\"-\U00010400\", \"\U00010428\", 1, 0))", u"2"},  // Deseret
      // both sides lower-cased: İ lowers to i, Σ to σ (not ς), Μ to μ (not the micro
      // sign µ), and ſ is a small letter of its own
      {u"Return(\"\" & Text.StartsWith(\"İzmir\", \"i\"))", u"1"},
      {u"Return(\"\" & Text.Contains(\"ΟΔΟΣ\", \"ς\"))", u"0"},
      {u"Return(\"\" & Text.Contains(\"ΟΔΟΣ\", \"σ\"))", u"1"},
      {u"Return(\"\" & Text.Contains(\"µ\", \"Μ\"))", u"0"},
      {u"Return(\"\" & (\"ſ\" = \"s\"))", u"0"},
      // loose comparisons and sorts
      {u"Return(\"\" & Structure.Equal(\" ЖУК \", \"жук\"))", u"1"},
      {u"Return(\"\" & (\"ΣΟΦΟΣ\" = \"σοφοσ\"))", u"1"},
      {u"Return(\"\" & (\"ΣΟΦΟΣ\" = \"σοφος\"))", u"0"},
      {u"Collection.Clear(Visited)\r\nCollection.Add(Visited, \"Б\")\r\nCollection.Add(Visited, \"а\")\r\n"
       u"Collection.Add(Visited, \"В\")\r\nCollection.Sort(Visited, 0, 0)\r\nReturn(Collection.Join(Visited, "
       u"\",\"))",
       u"а,Б,В"},
      // names the loader read from the package
      {u"Return(\"\" & Actor(\"СТРАЖ\").X)", u"60"},
      {u"Return(\"\" & Actor(\" страж \").Y)", u"70"},
      {u"Return(\"\" & Char(\"жУК\").X)", u"100"},
      // a key and a section of the settings file in other letter case
      {u"Main.SaveSetting(\"Réglages\", \"Écran\", \"7\")\r\n"
       u"Return(Main.LoadSetting(\"RÉGLAGES\", \"éCRAN\", \"none\"))",
       u"7"},
      {u"Main.SaveSetting(\"Škoda\", \"Œuvre\", \"8\")\r\nReturn(Main.LoadSetting(\"šKODA\", \"œUVRE\", "
       u"\"none\"))",
       u"8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.script));
    EXPECT_EQ(RunOnTown(c.script), Variant::Text(c.result));
    EXPECT_EQ(LastRunError(), "");
  }
}

// A map reference by name finds the loaded map in any letter case, instead of
// loading the package's entry a second time.
TEST_F(LetterCaseInGameTest, MapReferencesFindTheLoadedMapInAnyLetterCase) {
  const std::int32_t maps = gameData.maps.LastIndex();
  for (std::u16string name : {u"CHÂTEAU", u"château"}) {
    std::int32_t index = -2;
    EXPECT_EQ(ResolveMapReference(index, name, Identifier(), false, true), castle_);
    EXPECT_EQ(index, castle_);
  }
  EXPECT_EQ(gameData.maps.LastIndex(), maps);
}

}  // namespace
}  // namespace kiv::test
