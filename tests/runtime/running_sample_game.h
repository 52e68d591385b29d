#pragma once
// The sample game as the player starts it, with "Town" and "Cellar" loaded and
// two additions to its package: a map "Vault" whose actor "Bob" fills the
// world with actors when it is loaded, and an interface "Panel" that the start
// does not load. Scripts compiled from text run as scripts of the Town.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/folders.h"
#include "core/symbol_table.h"
#include "core/text_encoding.h"
#include "data/fixed_identifiers.h"
#include "data/script_link.h"
#include "mathkiv/math_init.h"
#include "platform/os/letter_case.h"
#include "script/call_frame.h"
#include "script/script_compiler.h"
#include "script/script_globals.h"
#include "script/script_interpreter.h"
#include "script/script_text.h"
#include "script/script_value_ops.h"
#include "state/save_game_fixture.h"
#include "support/map_writer.h"

namespace kiv::test {

// How many actors Bob's Loaded script adds to each of two maps.
inline constexpr int kAddedPerLoad = 150;

// Bob's Loaded script: actors of the Guard template on Bob's own map and on
// the Town, then a mark in the global collection "Visited".
inline std::u16string BobLoadedScript() {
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

inline Script Compiled(const std::u16string& text) {
  Script script;
  script.text = text;
  CompileScript(script);
  return script;
}

inline Trigger TriggerOn(std::int32_t event, const std::u16string& text) {
  Trigger trigger;
  trigger.event = event;
  trigger.script = Compiled(text);
  return trigger;
}

// A small tiled map holding the actor "Bob", whose loading runs his Loaded
// script and then his existence event.
inline ByteList VaultBytes(const SampleGameIds& ids) {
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

inline Field PanelField(const std::u16string& name, float x, float y) {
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

inline ByteList PanelBytes() {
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

class RunningSampleGameTest : public SaveGameTest {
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
    mathKivSettings.Reset();
    SaveGameTest::TearDown();
  }

  // The sample game with "Town" and "Cellar" loaded, and the interfaces of
  // the package ("Hud"). "Vault" stays in the package until a script names
  // it; "Panel" joins the package only after the start, so that the start
  // does not load it with the other interfaces.
  // addEntries may add entries of its own to the package at the start.
  void StartWithVaultUnloaded(const SampleStateChange& changeState = SampleStateChange(),
                              const std::function<void(PackageWriter&)>& addEntries = nullptr) {
    const SampleGameIds ids;
    PackageWriter writer = SampleGamePackage(changeState);
    writer.AddCompressed("Vault.kmp", VaultBytes(ids));
    if (addEntries) addEntries(writer);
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
    // The player's start: the path-finding grid's cell size.
    MathInit(dataSettings.gridCellSize, storedProjectSettings.mathInitValue);
    package.packageEntries = PackageParse(later.data(), later.size(), kPackageOldNameLength);
    town_ = MapNamed(u"Town");
    ASSERT_GE(town_, 0);
    ASSERT_LT(MapNamedAnyCase(u"Vault"), 0);
    ASSERT_LT(InterfaceNamed(u"Panel"), 0);
    townRecord_ = &gameData.maps[town_];
    townActors_ = gameData.maps[town_].actors.data();
  }

  // A map that a qualified actor name loads takes the map part as the
  // resolver prepared it (lower-cased under loose name matching).
  static std::int32_t MapNamedAnyCase(const std::u16string& name) {
    for (std::int32_t m = 0; m <= gameData.maps.LastIndex(); ++m) {
      if (!gameData.maps[m].isInterface && os::EqualIgnoringCase(gameData.maps[m].fileName, name)) return m;
    }
    return -1;
  }

  static std::int32_t InterfaceNamed(const std::u16string& name) {
    for (std::int32_t m = 0; m <= gameData.maps.LastIndex(); ++m) {
      if (gameData.maps[m].isInterface && gameData.maps[m].fileName == name) return m;
    }
    return -1;
  }

  // A script compiled from the text and registered, as a loaded map holds its scripts.
  static Script Registered(const std::u16string& text) {
    Script script = Compiled(text);
    LinkScript(script, true);
    RegisterScript(script);
    return script;
  }

  // Runs the text as a script of the Town and gives back what it returned.
  Variant RunOnTown(const std::u16string& text) {
    logBefore_ = ErrorLog().size();
    const std::int32_t index = Registered(text).index;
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

  static Variant GlobalValue(const std::u16string& name) {
    std::uint8_t kind = 0;
    std::int32_t index = -1;
    if (!FindGlobalName(SymbolIntern(name), kind, index) || kind != kTokenGlobalVariable) {
      ADD_FAILURE() << "no global variable " << Utf16ToUtf8(name);
      return Variant();
    }
    return GlobalVariableAt(index).value;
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

}  // namespace kiv::test
