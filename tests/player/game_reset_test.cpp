// Which maps view fields show and what starts or stops with that; the scripts
// held outside maps registered again in their order; the graphics released at
// the end of a game.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/data_hooks.h"
#include "data/game_data.h"
#include "data/script_record.h"
#include "mathkiv/models.h"
#include "media/audio_startup.h"
#include "media/device_startup.h"
#include "media/graphics.h"
#include "media/sound_sets.h"
#include "media/vertex_records.h"
#include "player/game_reset.h"
#include "player/player_hooks.h"
#include "player/shell_state.h"
#include "state/game_state.h"

namespace kiv {
namespace {

constexpr std::uint8_t kViewField = 6;
constexpr std::uint8_t kMusicKind = 1;  // a stream: played as music

// Builds one interface map, hud at index 0, with three view fields whose default views are 10, 11
// and 12, plus a text field, then three plain maps at indices 1 to 3. The player and data hooks
// become lambdas that log to calls, and FieldViewMap answers from shows, so a test picks what each
// field displays with Show before calling Refresh.
class RefreshViewedMapsTest : public ::testing::Test {
 protected:
  // Each global that RefreshViewedMaps reads or writes is reset first, because globals outlive a
  // test; the three stream-kind sound sets back the sound numbers 0 to 2 that Music uses.
  void SetUp() override {
    gameData.Reset();
    shell.Reset();
    gameState.Reset();
    playerHooks.Reset();
    dataHooks.Reset();
    soundGlobals.Reset();
    soundGlobals.soundEnabled = false;  // the lists change, nothing plays
    soundSets.clear();
    for (int i = 0; i < 3; ++i) soundSets.emplace_back().kind = kMusicKind;
    graphics.presentParameters.backBufferWidth = 800;
    // With playing true, music follows the shown maps; one music case turns it off.
    shell.playing = true;
    hud = AddMap(true);
    for (int i = 0; i < 3; ++i) {
      gameData.maps[hud].fields.emplace_back().kind = kViewField;
      gameData.maps[hud].fields.back().view.defaultView = 10 + i;
    }
    gameData.maps[hud].fields.emplace_back().kind = 0;  // a text field shows nothing
    for (int i = 0; i < 3; ++i) maps.push_back(AddMap(false));
    // Only the hud's fields can show a map; -1 means the field shows none.
    playerHooks.FieldViewMap = [this](std::int32_t map, std::int32_t field) {
      if (map != hud) return -1;
      const auto found = shows.find(field);
      return found == shows.end() ? -1 : found->second;
    };
    playerHooks.SetFieldScreenView = [this](std::int32_t map, std::int32_t field, std::int32_t view) {
      calls.push_back("view " + std::to_string(map) + "/" + std::to_string(field) + "=" + std::to_string(view));
    };
    playerHooks.InitMessageBoxes = [this](bool reset) { calls.push_back(reset ? "boxes reset" : "boxes"); };
    dataHooks.GenerateMapData = [this](std::int32_t map, bool progress) {
      calls.push_back("generate " + std::to_string(map) + (progress ? " with progress" : ""));
    };
    dataHooks.InitMapWeather = [this](std::int32_t map) { calls.push_back("weather " + std::to_string(map)); };
  }
  // The music test also calls this mid-test to rebuild the fixture for each case, so it must leave
  // the globals in the state SetUp expects.
  void TearDown() override {
    gameData.Reset();
    shell.Reset();
    gameState.Reset();
    playerHooks.Reset();
    dataHooks.Reset();
    soundGlobals.Reset();
    soundSets.clear();
  }
  // Maps are appended to one global list, so the first call gives 0 (the hud) and the three plain
  // maps get 1 to 3, the numbers the expected logs use.
  std::int32_t AddMap(bool isInterface) {
    const std::int32_t index = gameData.maps.Append();
    gameData.maps[index].isInterface = isInterface;
    gameData.maps[index].mapByteA2 = 0;  // no music flag
    return index;
  }
  // Field f of the interface shows map m (-1 none).
  void Show(std::int32_t field, std::int32_t map) {
    if (map < 0) {
      shows.erase(field);
    } else {
      shows[field] = map;
    }
  }
  // Sets the flag and the map's sound set; sound -1 keeps the flag with no music, which empties
  // the music list.
  void Music(std::int32_t map, std::int32_t sound) {
    gameData.maps[map].mapByteA2 = 1;  // the music flag
    gameData.maps[map].soundSet = sound;
  }
  // The log is cleared first, so the returned list holds only this refresh's hook calls, in the
  // order they were made.
  std::vector<std::string> Refresh(bool reset = false) {
    calls.clear();
    RefreshViewedMaps(reset);
    return calls;
  }

  std::int32_t hud = 0;
  std::vector<std::int32_t> maps;
  std::map<std::int32_t, std::int32_t> shows;
  std::vector<std::string> calls;
};

// The tiles are 32 pixels wide: 800/32 gives 25 whole tiles less one, 24; 831 still holds 25; 832
// holds 26, giving 25; 640 gives 19; and 31, with no whole tile, gives -1.
TEST_F(RefreshViewedMapsTest, TheScreenWidthInTilesIsTheWholeTilesLessOne) {
  for (const auto& [width, tiles] : std::vector<std::pair<std::uint32_t, std::int32_t>>{
           {800, 24}, {831, 24}, {832, 25}, {31, -1}, {640, 19}}) {
    graphics.presentParameters.backBufferWidth = width;
    Refresh();
    EXPECT_EQ(screenWidthTiles, tiles) << width;
  }
}

// Each field showing the new map gets its view set before the map's data is generated, and
// shownBefore marks the map so the next refresh does not generate it again.
TEST_F(RefreshViewedMapsTest, ANewlyShownMapGetsItsViewDataWeatherAndTheBoxesAreLaidOut) {
  Show(0, maps[0]);
  Show(2, maps[0]);  // two fields show it
  EXPECT_EQ(Refresh(true),
            (std::vector<std::string>{"view 0/0=10", "view 0/2=12", "generate 1 with progress", "weather 1",
                                      "boxes reset"}));
  EXPECT_EQ(gameData.maps[maps[0]].shownBefore, 1);
  // Shown still: the weather is placed again, nothing else starts.
  EXPECT_EQ(Refresh(), (std::vector<std::string>{"weather 1", "boxes"}));
  // A second map: its field takes the field's default view, the first map keeps its own.
  Show(1, maps[1]);
  // Only field 1 is new: map 1 keeps its views and just gets its weather, which is logged before
  // map 2's generation.
  EXPECT_EQ(Refresh(), (std::vector<std::string>{"view 0/1=11", "weather 1", "generate 2 with progress",
                                                 "weather 2", "boxes"}));
}

// The third plain map gets a view field that claims to show map 1, yet because that map is no
// interface, map 1 is never marked as shown.
TEST_F(RefreshViewedMapsTest, TheViewFieldsOfAMapThatIsNoInterfaceShowNothing) {
  gameData.maps[maps[2]].fields.emplace_back().kind = kViewField;
  playerHooks.FieldViewMap = [this](std::int32_t map, std::int32_t) { return map == maps[2] ? maps[1] : -1; };
  EXPECT_EQ(Refresh(), (std::vector<std::string>{"boxes"}));
  EXPECT_EQ(gameData.maps[maps[1]].shownNow, 0);
}

// Only the speaker flagged as playing is silenced, by its volume factor dropping to 0; the silent
// one keeps 0.4, and shownBefore returns to 0.
TEST_F(RefreshViewedMapsTest, AHiddenMapStopsItsPlayingSpeakers) {
  Show(0, maps[0]);
  Refresh();
  Speaker playing, silent;
  playing.playing = 1;
  playing.channel = 0x12345;
  playing.volumeFactor = 0.7f;
  silent.volumeFactor = 0.4f;
  gameData.maps[maps[0]].speakers = {playing, silent};
  Show(0, -1);
  EXPECT_EQ(Refresh(), (std::vector<std::string>{"boxes"}));
  EXPECT_EQ(gameData.maps[maps[0]].speakers[0].volumeFactor, 0.0f);
  EXPECT_EQ(gameData.maps[maps[0]].speakers[1].volumeFactor, 0.4f);
  EXPECT_EQ(gameData.maps[maps[0]].shownBefore, 0);
}

TEST_F(RefreshViewedMapsTest, MusicFollowsTheShownMapsOnlyWhileTheGameIsPlaying) {
  // In flaggedMusic, -2 leaves the map without the music flag, while -1 sets the flag with no
  // sound set.
  struct Case {
    const char* name;
    bool playing;
    std::uint8_t locked;
    std::int32_t flaggedMusic;             // music of the map shown by field 0, flag set; -2 no flag
    std::vector<std::int32_t> before;      // the music list before the refresh
    std::vector<std::int32_t> expected;    // after it
  };
  const Case cases[] = {
      {"a flagged map plays its music", true, 0, 1, {}, {1}},
      {"not while the start window plays", false, 0, 1, {}, {}},
      {"not while the music is locked", true, 1, 1, {2}, {2}},
      {"a map without the flag leaves the music", true, 0, -2, {2}, {2}},
      {"a flagged map without music stops the list", true, 0, -1, {2}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture is rebuilt by hand for each case, so one case's music list, lock and flag do not
    // carry into the next.
    TearDown();
    SetUp();
    shell.playing = c.playing;
    gameState.musicLocked = c.locked;
    soundGlobals.musicList = c.before;
    if (c.flaggedMusic != -2) Music(maps[0], c.flaggedMusic);
    Show(0, maps[0]);
    Refresh();
    // Only entries of 0 and above are compared with expected, so the cases do not depend on
    // whether a stopped list keeps negative entries.
    std::vector<std::int32_t> left;
    for (std::int32_t sound : soundGlobals.musicList) {
      if (sound >= 0) left.push_back(sound);
    }
    EXPECT_EQ(left, c.expected);
  }
}

TEST_F(RefreshViewedMapsTest, ANewMapWithoutTheFlagPlaysTheMusicOfAnotherShownFlaggedMap) {
  Music(maps[0], 1);
  Show(0, maps[0]);
  Refresh();
  soundGlobals.musicList = {2};  // a script changed the music since
  Show(1, maps[1]);              // no flag of its own
  Refresh();
  // The first map is still shown with its flag, so its sound 1 ends up last in the list, over the
  // script's 2.
  EXPECT_EQ(soundGlobals.musicList.back(), 1);
}

TEST_F(RefreshViewedMapsTest, AResizeThatChangesNoShownMapStartsNothing) {
  Music(maps[0], 1);
  Show(0, maps[0]);
  Refresh();
  soundGlobals.musicList = {2};
  graphics.presentParameters.backBufferWidth = 1024;
  // The same map is still shown, so it only gets its weather again and the boxes are reset;
  // 1024/32 gives 32 whole tiles less one, 31.
  EXPECT_EQ(Refresh(true), (std::vector<std::string>{"weather 1", "boxes reset"}));
  EXPECT_EQ(soundGlobals.musicList, std::vector<std::int32_t>{2});
  EXPECT_EQ(screenWidthTiles, 31);
}

// The records that outlive the reset get fresh entries; actor templates are
// read again (their reader registers them) and keep the index they have.
TEST(HeldScripts, SpriteLayersThenItemsThenCustomEventsRegisterInOrder) {
  gameData.Reset();
  scriptTable.Reset();
  std::int32_t mark = 0;
  // Each call stamps the next letter, a, b, c and so on, so the table's joined text shows which
  // script registered where.
  const auto marked = [&mark] {
    Script script;
    script.hasStatements = true;
    script.text = std::u16string(1, static_cast<char16_t>(u'a' + mark++));
    return script;
  };
  ActorTemplate& first = gameData.actorTemplates.emplace_back();
  first.baseRecord.triggers.resize(1);
  first.baseRecord.triggers[0].script = marked();
  first.baseRecord.triggers[0].script.index = 7;
  SpriteSet& set = gameData.spriteSets.emplace_back();
  set.poses.resize(2);
  set.poses[0].directions[3].layers.resize(1);
  set.poses[0].directions[3].layers[0].scripts[0] = marked();
  set.poses[0].directions[3].layers[0].scripts[9] = marked();
  set.poses[1].directions[0].layers.resize(1);
  set.poses[1].directions[0].layers[0].scripts[4] = marked();
  Item& item = gameData.items.emplace_back();
  // These are made as e then f, yet registered as f then e: item scripts go in slot order, so slot
  // 0 gets index 3 and slot 3 gets index 4.
  item.scripts[3] = marked();
  item.scripts[0] = marked();
  CustomEvent& event = gameData.customEvents.emplace_back();
  event.script = marked();
  event.script.frameTemplate.parameters.resize(2);
  gameData.customEvents.emplace_back();  // no statements
  RegisterHeldScripts();
  std::u16string order;
  for (const Script& script : scriptTable.scripts) order += script.text;
  // b, c and d are the sprite layer scripts in pose, direction and slot order, f and e are the
  // item's slots 0 and 3, and g is the custom event; a, the actor template's script, is absent.
  EXPECT_EQ(order, u"bcdfeg");
  EXPECT_EQ(gameData.items[0].scripts[3].index, 4);
  EXPECT_EQ(gameData.spriteSets[0].poses[0].directions[3].layers[0].scripts[1].index, -1);  // empty
  EXPECT_EQ(gameData.customEvents[0].script.index, 5);
  // The table entry carries the event's two frame template parameters.
  EXPECT_EQ(scriptTable.scripts[5].frameTemplate.parameters.size(), 2u);
  EXPECT_EQ(gameData.customEvents[1].script.index, -1);
  // The actor template's trigger keeps its own index 7, because RegisterHeldScripts gave it no
  // table entry.
  EXPECT_EQ(gameData.actorTemplates[0].baseRecord.triggers[0].script.index, 7);
  gameData.Reset();
  scriptTable.Reset();
}

TEST(ShutdownGraphics, ReleasesTheTargetsModelsAndTheDevice) {
  graphics.Reset();
  // Each create step returns 0 on success, and both must succeed before the device can be made on
  // the window.
  ASSERT_EQ(GraphicsCreateDirectX(), 0);
  ASSERT_EQ(GraphicsCreateDirect3D(), 0);
  auto window = std::make_unique<gfx::Window>("shutdown", 32, 32, false, false);
  graphics.defaultVertexFormat = kColoredVertexFormat;
  ASSERT_EQ(GraphicsCreateDevice(window.get(), 0, 0, 0, 0, 1, 0), 0);
  GraphicsInit(graphics.direct3dDevice.get());
  EmbeddedResource model;
  model.mode = 2;
  // Three vertices and one face make one triangle, so ModelLoad holds a single model for the
  // shutdown to release.
  const std::string square = "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n";
  model.listBytes = ByteList(square.begin(), square.end());
  ASSERT_TRUE(ModelLoad(model));
  ShutdownGraphics();
  EXPECT_EQ(graphics.direct3dDevice, nullptr);
  EXPECT_EQ(graphics.pickTarget, nullptr);
  EXPECT_EQ(graphics.pickDepthSurface, nullptr);
  EXPECT_EQ(LoadedModelCount(), 0u);
  ShutdownGraphics();  // again, without a device: nothing to release
  graphics.Reset();
  window.reset();
}

}  // namespace
}  // namespace kiv
