// Script commands that load a map or an interface, or run scripts, in the
// middle of their work, on the sample game as the player starts it. The
// package gains a map "Vault" whose actor "Bob" fills the world with actors
// when it is loaded, and an interface "Panel" that the start does not load.
// Records fetched before such a load move in memory; run under
// AddressSanitizer these tests fail on any executor that keeps one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/folders.h"
#include "core/symbol_table.h"
#include "core/text_encoding.h"
#include "data/fixed_identifiers.h"
#include "data/script_link.h"
#include "script/call_frame.h"
#include "script/script_compiler.h"
#include "script/script_globals.h"
#include "script/script_interpreter.h"
#include "script/script_text.h"
#include "script/script_value_ops.h"
#include "state/save_game_fixture.h"
#include "support/map_writer.h"

namespace kiv::test {
namespace {

// How many actors Bob's Loaded script adds to each of two maps.
constexpr int kAddedPerLoad = 150;

// Bob's Loaded script: actors of the Guard template on Bob's own map and on
// the Town, then a mark in the global collection "Visited".
std::u16string BobLoadedScript() {
  return u"LOCAL n\r\n"
         u"SET n = 0\r\n"
         u":more\r\n"
         u"Map(\"this\").CreateActor(\"Guard\", \"Extra\", 32, 32, 0, \"Down\")\r\n"
         u"Map(\"Town\").CreateActor(\"Guard\", \"Extra\", 48, 48, 0, \"Down\")\r\n"
         u"SET n = n + 1\r\n"
         u"IF n < " +
         Utf8ToUtf16(std::to_string(kAddedPerLoad)) +
         u"\r\n"
         u"  GOTO more\r\n"
         u"ENDIF\r\n"
         u"Collection.Add(Visited, \"552 \" & Map(\"this\").Title)";
}

Script Compiled(const std::u16string& text) {
  Script script;
  script.text = text;
  CompileScript(script);
  return script;
}

Trigger TriggerOn(std::int32_t event, const std::u16string& text) {
  Trigger trigger;
  trigger.event = event;
  trigger.script = Compiled(text);
  return trigger;
}

// A small tiled map holding the actor "Bob", whose loading runs his Loaded
// script and then his existence event.
ByteList VaultBytes(const SampleGameIds& ids) {
  MapFixture vault;
  vault.id.bytes.fill(0xC8);
  vault.displayName = u"Vault";
  vault.width = 7;
  vault.height = 7;
  vault.layerCount = 0;
  vault.valuesAA = {0.0f, 0.0f, 0.0f};  // no force: actors stay where they are put
  const auto cells = static_cast<std::size_t>(8 * 8);
  for (TileGroupFixture& group : vault.groups) {
    group.slotGrid.assign(cells, 0);
    group.tileGrid.assign(cells, 0);
  }
  vault.groups[0].slotIds = {ids.tiles};
  vault.groups[0].slotGrid.assign(cells, 1);
  Actor bob;
  bob.name = u"Bob";
  bob.displayName = u"Bob";
  bob.x = 100;
  bob.y = 120;
  bob.templateId = ids.guard;
  bob.triggers = {TriggerOn(kSymTriggerActorLoaded, BobLoadedScript()),
                  TriggerOn(kSymTriggerActorExistenceChanged,
                            u"Collection.Add(Visited, \"553 \" & Map(\"this\").Title)")};
  vault.body.actors = {bob};
  return MapFileBytes(vault);
}

Field PanelField(const std::u16string& name, float x, float y) {
  Field field;
  field.name = name;
  field.displayName = name;
  field.x = x;
  field.y = y;
  field.width = 120;
  field.height = 20;
  field.value1 = Variant::Text(name);
  return field;
}

ByteList PanelBytes() {
  MapFixture panel;
  panel.id.bytes.fill(0xB8);
  panel.isInterface = true;
  panel.width = -1;
  panel.height = -1;
  panel.layerCount = -1;
  panel.designWidth = 800;
  panel.designHeight = 600;
  panel.displayName = u"Panel";
  panel.body.fields = {PanelField(u"Gauge", 400, 10), PanelField(u"Label", 400, 40)};
  return MapFileBytes(panel);
}

class StaleReferenceLoadingTest : public SaveGameTest {
 protected:
  void SetUp() override {
    SaveGameTest::SetUp();
    // Script errors go to the error log of a user folder inside the test's folder.
    setenv("XDG_DATA_HOME", dir.Path().c_str(), 1);
    gameFolder = dir.Path() + "/Game";
  }
  void TearDown() override {
    while (scriptEngine.callTop >= 0) PopCallFrame();
    unsetenv("XDG_DATA_HOME");
    SaveGameTest::TearDown();
  }

  // The sample game with "Town" and "Cellar" loaded, and the interfaces of
  // the package ("Hud"). "Vault" stays in the package until a script names
  // it; "Panel" joins the package only after the start, so that the start
  // does not load it with the other interfaces.
  void StartWithVaultUnloaded() {
    const SampleGameIds ids;
    PackageWriter writer = SampleGamePackage();
    writer.AddCompressed("Vault.kmp", VaultBytes(ids));
    const ByteList atStart = writer.Build();
    writer.AddCompressed("Panel.kui", PanelBytes());
    const ByteList later = writer.Build();
    package.packageEntries = PackageParse(atStart.data(), atStart.size(), kPackageOldNameLength);
    package.packagePath = "/games/sample/DATA.kRC";
    ResetGameData();
    LoadProjectState();
    ASSERT_TRUE(LoadGameData());
    for (std::u16string name : {u"Cellar", u"Town"}) {
      std::int32_t index = -2;
      ResolveMapReference(index, name, Identifier(), false, true);
      ASSERT_GE(index, 0);
    }
    package.packageEntries = PackageParse(later.data(), later.size(), kPackageOldNameLength);
    town_ = MapNamed(u"Town");
    ASSERT_GE(town_, 0);
    ASSERT_LT(MapNamedAnyCase(u"Vault"), 0);
    ASSERT_LT(InterfaceNamed(u"Panel"), 0);
    townRecord_ = &gameData.maps[town_];
    townActors_ = gameData.maps[town_].actors.data();
  }

  // A map loaded by a script keeps the name as the script wrote it.
  static std::int32_t MapNamedAnyCase(const std::u16string& name) {
    for (std::int32_t m = 0; m <= gameData.maps.LastIndex(); ++m) {
      if (!gameData.maps[m].isInterface && ToLowerText(gameData.maps[m].fileName) == ToLowerText(name)) return m;
    }
    return -1;
  }

  static std::int32_t InterfaceNamed(const std::u16string& name) {
    for (std::int32_t m = 0; m <= gameData.maps.LastIndex(); ++m) {
      if (gameData.maps[m].isInterface && gameData.maps[m].fileName == name) return m;
    }
    return -1;
  }

  // Runs the text as a script of the Town and gives back what it returned.
  Variant RunOnTown(const std::u16string& text) {
    logBefore_ = ErrorLog().size();
    Script script = Compiled(text);
    LinkScript(script, true);
    const std::int32_t index = RegisterScript(script);
    CallFrame frame;
    frame.ownerMap = town_;
    PushCallFrame(frame, scriptTable.scripts.at(static_cast<std::size_t>(index)));
    const Variant result = ScriptExecute(index, 0, true);
    PopCallFrame();
    return result;
  }

  // The first line of what the last run added to the error log, "" when nothing.
  std::string LastRunError() const {
    const std::string added = ErrorLog().substr(logBefore_);
    return added.substr(0, added.find("\r\n"));
  }

  std::string ErrorLog() const {
    const std::string path = dir.Path() + "/Kiv/Games/Game/ERROR.LOG";
    if (!FileExists(path)) return std::string();
    const ByteList bytes = ReadTestFile(path);
    return std::string(bytes.begin(), bytes.end());
  }

  // The marks Bob's scripts left, after what the project state put there.
  static std::vector<std::u16string> Visited() {
    std::vector<std::u16string> marks;
    for (const ScriptCollection& collection : scriptGlobals.collections) {
      if (SymbolName(collection.symbol) != u"Visited") continue;
      for (const Variant& element : collection.elements) marks.push_back(element.AsText());
    }
    return marks;
  }

  static std::vector<std::u16string> Names(const std::vector<Actor>& actors) {
    std::vector<std::u16string> names;
    for (const Actor& actor : actors) names.push_back(actor.name);
    return names;
  }

  // True when a load moved the map records, and the Town's actors too: the
  // cases rely on it to mean anything under AddressSanitizer.
  bool MapsMoved() const { return townRecord_ != &gameData.maps[town_]; }
  bool WorldMoved() const { return MapsMoved() && townActors_ != gameData.maps[town_].actors.data(); }

  std::size_t logBefore_ = 0;
  std::int32_t town_ = -1;
  const Map* townRecord_ = nullptr;
  const Actor* townActors_ = nullptr;
};

// Every way of sending an actor to another map loads "Vault" when it is not
// loaded yet; Bob's Loaded script then adds actors to both maps before the
// actor arrives.
TEST_F(StaleReferenceLoadingTest, SendingAnActorToAMapNotLoadedYetStaysSound) {
  struct Case {
    const char16_t* script;
    float x, y;  // where the guard arrives
  };
  const Case cases[] = {
      {u"Actor(\"Guard 2\").Position(\"Vault\", 64, 64, 0, \"Down\")", 80, 80},
      {u"Actor(\"Guard 2\").Position2(\"Vault\", 64, 72)", 64, 72},
      {u"Actor(\"Guard 2\").Position3(\"Vault\", 64, 72, 0)", 64, 72},
      {u"Actor(\"Guard 2\").Goto(\"Vault\", 64, 72, 0)", 64, 72},
      {u"Actor(\"Guard 2\").GotoClose(\"Vault\", 64, 72, 0)", 64, 72},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.script));
    Clear();
    StartWithVaultUnloaded();
    const Actor before = gameData.maps[town_].actors.at(2);
    ASSERT_EQ(before.name, u"Guard 2");

    RunOnTown(c.script);
    EXPECT_EQ(LastRunError(), "");
    EXPECT_TRUE(WorldMoved());
    const std::int32_t vault = MapNamedAnyCase(u"Vault");
    ASSERT_GE(vault, 0);
    const std::vector<Actor>& arrived = gameData.maps[vault].actors;
    ASSERT_EQ(arrived.size(), 1u + kAddedPerLoad + 1u);
    EXPECT_EQ(arrived.front().name, u"Bob");
    EXPECT_EQ(arrived.back().name, u"Guard 2");
    EXPECT_EQ(arrived.back().x, c.x);
    EXPECT_EQ(arrived.back().y, c.y);
    // The record left behind has its old place back.
    const std::vector<Actor>& town = gameData.maps[town_].actors;
    ASSERT_EQ(town.size(), 3u + kAddedPerLoad);
    EXPECT_EQ(town[2].x, before.x);
    EXPECT_EQ(town[2].y, before.y);
    EXPECT_EQ(Visited(), (std::vector<std::u16string>{u"Town", u"552 Vault", u"553 Vault"}));
  }
}

// An actor named with the map "Vault" in front: a test against any map loads
// the map (the other actor is on another map: no hit), as does the actor
// resolver itself; a name that must be on the actor's own map is refused
// without loading it.
TEST_F(StaleReferenceLoadingTest, AnActorNamedOnAMapNotLoadedYet) {
  struct Case {
    const char16_t* script;
    bool loads;
    std::int32_t gold;  // what the script leaves in the global Gold
    const char* error;  // "" none
  };
  const Case cases[] = {
      {u"SET Gold = Actor(\"Guard\").CollisionActor(\"Town\", 100, 120, 0, 0, \"|Vault:Bob\")", true, 0, ""},
      {u"SET Gold = Actor(\"Guard\").CollisionActor(\"Vault\", 100, 120, 0, 0, \"|Vault:Bob\")", true, 1, ""},
      {u"SET Gold = Actor(\"Guard\").CollisionActor(\"Vault\", 200, 120, 0, 0, \"|Vault:Bob\")", true, 0, ""},
      {u"SET Gold = Actor(\"|Vault:Bob\").X", true, 100, ""},
      {u"Actor(\"Guard\").FaceActor(\"|Vault:Bob\", \"z\")", false, 50,
       "Error: Expecting character in map \"Town\" and not \"vault\"."},
      {u"SET Actor(\"Guard\").AIFocusActor = \"|Vault:Bob\"", false, 50,
       "Error: Expecting actor in map \"Town\" and not \"vault\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.script));
    Clear();
    StartWithVaultUnloaded();
    RunOnTown(c.script);
    EXPECT_EQ(LastRunError(), c.error);
    EXPECT_EQ(MapNamedAnyCase(u"Vault") >= 0, c.loads);
    std::uint8_t kind = 0;
    std::int32_t gold = -1;
    ASSERT_TRUE(FindGlobalName(SymbolIntern(u"Gold"), kind, gold));
    EXPECT_EQ(VarToDouble(GlobalVariableAt(gold).value), c.gold);
    if (!c.loads) continue;
    EXPECT_TRUE(WorldMoved());
    EXPECT_EQ(gameData.maps[town_].actors.size(), 3u + kAddedPerLoad);
    EXPECT_EQ(Visited(), (std::vector<std::u16string>{u"Town", u"552 Vault", u"553 Vault"}));
  }
}

// The interface is loaded by the assignment; the actor then carries copies of
// its fields, none selected.
TEST_F(StaleReferenceLoadingTest, AnActorGivenAnInterfaceNotLoadedYet) {
  StartWithVaultUnloaded();
  gameData.maps[town_].actors.at(1).carriedIndex = 0;
  RunOnTown(u"SET Actor(\"Guard\").Interface = \"Panel\"\r\nSET Gold = Actor(\"Guard\").Interface");
  EXPECT_EQ(LastRunError(), "");
  EXPECT_TRUE(MapsMoved());
  const std::int32_t panel = InterfaceNamed(u"Panel");
  ASSERT_GE(panel, 0);
  const Actor& guard = gameData.maps[town_].actors.at(1);
  EXPECT_EQ(guard.mapReference.kind, panel);
  std::vector<std::u16string> carried;
  for (const Field& field : guard.carriedFields) carried.push_back(field.name);
  EXPECT_EQ(carried, (std::vector<std::u16string>{u"Gauge", u"Label"}));
  EXPECT_EQ(guard.carriedIndex, -1);
  std::uint8_t kind = 0;
  std::int32_t gold = -1;
  ASSERT_TRUE(FindGlobalName(SymbolIntern(u"Gold"), kind, gold));
  EXPECT_EQ(GlobalVariableAt(gold).value, Variant::Text(u"Panel"));
}

// The field moves to an interface that the move itself loads.
TEST_F(StaleReferenceLoadingTest, AFieldMovedToAnInterfaceNotLoadedYet) {
  StartWithVaultUnloaded();
  const std::int32_t hud = InterfaceNamed(u"Hud");
  ASSERT_GE(hud, 0);
  const std::vector<Field>& hudFields = gameData.maps[hud].fields;
  ASSERT_EQ(hudFields.size(), 3u);
  ASSERT_EQ(hudFields[1].name, u"Score");
  RunOnTown(u"Field(\"|Hud:Score\").Position2(\"Panel\", 10, 20, 3)");
  EXPECT_EQ(LastRunError(), "");
  EXPECT_TRUE(MapsMoved());
  const std::int32_t panel = InterfaceNamed(u"Panel");
  ASSERT_GE(panel, 0);
  const std::vector<Field>& fields = gameData.maps[panel].fields;
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[2].name, u"Score");
  EXPECT_EQ(fields[2].x, 10.0f);
  EXPECT_EQ(fields[2].y, 20.0f);
  EXPECT_EQ(fields[2].z, 3.0f);
  // The old entry leaves the Hud's list at the next update, its references moving to the copy.
  EXPECT_EQ(gameData.maps[hud].fields.at(1).removeMark, 2);
}

// Copying "Bob" loads his map (his Loaded script fills both maps), then the
// copy joins the Town and raises its Loaded event, whose script adds more
// actors, before its existence event.
TEST_F(StaleReferenceLoadingTest, SpawningAnActorOfAMapNotLoadedYet) {
  StartWithVaultUnloaded();
  RunOnTown(u"Map(\"Town\").SpawnActor(\"|Vault:Bob\", \"Bob copy\", 96, 104, 0, \"Down\")");
  EXPECT_EQ(LastRunError(), "");
  EXPECT_TRUE(WorldMoved());
  EXPECT_EQ(Visited(),
            (std::vector<std::u16string>{u"Town", u"552 Vault", u"553 Vault", u"552 Town", u"553 Town"}));
  const std::int32_t vault = MapNamedAnyCase(u"Vault");
  ASSERT_GE(vault, 0);
  EXPECT_EQ(gameData.maps[vault].actors.size(), 1u + kAddedPerLoad);
  const std::vector<Actor>& town = gameData.maps[town_].actors;
  const std::size_t copyAt = 3u + kAddedPerLoad;
  ASSERT_EQ(town.size(), copyAt + 1u + 2u * kAddedPerLoad);
  const Actor& copy = town[copyAt];
  EXPECT_EQ(copy.name, u"Bob copy");
  EXPECT_EQ(copy.x, 96.0f);
  EXPECT_EQ(copy.y, 104.0f);
  EXPECT_EQ(copy.removed, 0);
  // The copy runs its own registered scripts, not Bob's.
  ASSERT_EQ(copy.triggers.size(), 2u);
  EXPECT_NE(copy.triggers[0].script.index, gameData.maps[vault].actors[0].triggers[0].script.index);
  // The actors the scripts made come from the Guard template.
  const Actor& extra = town[3];
  EXPECT_EQ(extra.name, u"Extra");
  EXPECT_EQ(extra.templateIndex, 0);
  ASSERT_FALSE(extra.parts.empty());
  EXPECT_EQ(extra.parts[0].spriteSet, 0);  // the villager
  EXPECT_EQ(extra.x, 48.0f);
}

}  // namespace
}  // namespace kiv::test
