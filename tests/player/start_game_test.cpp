// One game in the game window on the sample package: device start-up, the
// start-game sequence, the main loop on a fake clock and the tear-down, after
// which the start window is back.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "core/error.h"
#include "core/log.h"
#include "core/package.h"
#include "core/symbol_table.h"
#include "data/data_hooks.h"
#include "data/game_data_reset.h"
#include "dialogs/dialog_devices.h"
#include "dialogs/video_form.h"
#include "media/graphics.h"
#include "media/input_devices.h"
#include "platform/audio/mixer.h"
#include "platform/os/clock.h"
#include "player/game_window.h"
#include "player/main_loop.h"
#include "player/player_hooks.h"
#include "player/start_game_fixture.h"
#include "player/start_window.h"
#include "player/start_window_fixture.h"
#include "runtime/runtime_startup.h"
#include "script/script_hooks.h"
#include "script/trigger_hooks.h"
#include "state/state_hooks.h"

namespace kiv::test {
namespace {

// Sets a sound volume of 40 before the game; after it, audio config options 4, 5 and 6 are each
// expected to read back 4000, while the fixture's tear-down puts them back to 10000 for the next
// test.
TEST_F(StartGameTest, ANewGameRunsTheLoopAndTearsDownWithTheFixedLinesThenTheStartWindowIsBack) {
  playerSettings.soundVolume = 40;
  os::ScopedClock scope(clock);
  // An empty save path starts a new game. Start returns only when the loop has ended: the
  // fixture's world update asks to quit on the third tick that is not a loading tick, so ticks is
  // exactly 3 here.
  frmMain.Start("");
  EXPECT_EQ(ticks, 3);
  // FixedLines keeps the log lines found in kFixedLines in log order, so equality checks both that
  // each fixed line appears and the order of the sequence; on failure the whole log and any boxes
  // are printed.
  EXPECT_EQ(FixedLines(), kFixedLines) << ::testing::PrintToString(LogLines()) << ::testing::PrintToString(boxes_);
  EXPECT_TRUE(frmStart.IsLoaded());
  EXPECT_FALSE(frmMain.IsLoaded());
  EXPECT_EQ(gameFolderName, "Quest");
  EXPECT_EQ(frmMain.caption, "Quest");
  for (int option : {4, 5, 6}) EXPECT_EQ(audio::GetConfig(option), 4000);
  // The streamed message is built only when the expectation fails, so front() is read only when
  // boxes_ is non-empty.
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// Each way of quitting hands back to the start window, whose first button
// starts the next game: that game plays its own ticks too.
TEST_F(StartGameTest, AGameQuitToTheStartWindowAndStartedAgainPlaysItsTicks) {
  // Button 0 of the start window now really runs the game inside the click, so the click returns
  // only after the game has ended.
  startWindowDevices.StartGame = [](const std::string& savePath) { frmMain.Start(savePath); };
  // Two ways of ending a game, each run for two games in a row, so a second game is checked after
  // each kind of quit.
  const std::pair<const char*, std::function<void()>> quits[] = {
      {"quit request", [] { shell.quitRequest = true; }},
      {"close box", [] { frmMain.Unload(ui::kUnloadUser); }},
  };
  os::ScopedClock scope(clock);
  for (const auto& [name, quit] : quits) {
    SCOPED_TRACE(name);
    // quit is captured by reference; it refers to the element of quits for this outer iteration
    // and stays valid while both games of that iteration run.
    playerHooks.WorldUpdate = [this, &quit] {
      if (shell.loadingTick) return;
      if (++ticks == 3) quit();
    };
    for (int game = 0; game < 2; ++game) {
      SCOPED_TRACE(game);
      // The counter is shared by all games, so it is reset before each one to expect exactly 3
      // again.
      ticks = 0;
      // The fixture leaves the start window unloaded before the first game; after each game it is
      // expected to be back, so Show runs only when needed.
      if (!frmStart.IsLoaded()) frmStart.Show();
      frmStart.Control_Click("buttonAction", 0);
      EXPECT_EQ(ticks, 3);
      EXPECT_TRUE(frmStart.IsLoaded());
      EXPECT_FALSE(frmMain.IsLoaded());
    }
  }
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

TEST_F(StartGameTest, AMissingOrDamagedSaveRunsNoTick) {
  WriteTestFile(dir_.File("damaged.kSV"), std::string("not a save at all"));
  for (const std::string& save : {dir_.File("missing.kSV"), dir_.File("damaged.kSV")}) {
    SCOPED_TRACE(save);
    ticks = 0;
    iterations = 0;
    // From the second save on, the previous run has put the start window back; it is unloaded so
    // each run begins as the fixture's did.
    if (frmStart.IsLoaded()) frmStart.Unload();
    os::ScopedClock scope(clock);
    frmMain.Start(save);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(frmStart.IsLoaded());
    const auto fixed = FixedLines();
    // Even with no tick the loop still ends through the normal path, so only the presence of
    // "Ending game loop." is checked, not the full sequence.
    EXPECT_NE(std::find(fixed.begin(), fixed.end(), "Ending game loop."), fixed.end());
  }
}

TEST_F(StartGameTest, ClosingTheWindowWhileTheFirstLoadRunsShowsNoBox) {
  // A forced refresh is taken as the first load; a user close during it must be refused, yet the
  // run still ends before any tick and the log holds only the tear-down lines.
  playerHooks.RefreshViewedMaps = [](bool force) {
    if (!force) return;
    int cancel = 0;
    frmMain.Form_QueryUnload(cancel, ui::kUnloadUser);
    EXPECT_NE(cancel, 0);
  };
  os::ScopedClock scope(clock);
  frmMain.Start("");
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(boxes_.empty());
  const auto fixed = FixedLines();
  EXPECT_EQ(fixed, (std::vector<std::string>{"Terminating data.", "Terminating DirectX.", "Fixing window.",
                                             "Unloading.", "Unloading window finally.", "Closing log."}));
  EXPECT_TRUE(frmStart.IsLoaded());
}

TEST_F(StartGameTest, AFailingStartUpStepShowsTheStateErrorWithItsNumberAndMessage) {
  // Any error raised in a start-up step is expected to end as a single box holding its number and
  // message, with no tick run.
  playerHooks.InitMessageBoxes = [](bool) { RaiseError(-1, "No message boxes."); };
  os::ScopedClock scope(clock);
  frmMain.Start("");
  EXPECT_EQ(ticks, 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "State Error|Cannot load game information from file:\nError -1: No message boxes.");
  EXPECT_TRUE(frmStart.IsLoaded());
}

TEST_F(StartGameTest, ResourceGroupsLoadedBeforeAnEarlyStopAreUnloaded) {
  std::vector<std::int32_t> unloaded;
  // The hook adds the requested groups to loadedGroups, so UnloadResources can only be asked to
  // unload groups that were really loaded before the error stopped start-up.
  playerHooks.InitResources = [](std::int32_t groups) {
    shell.loadedGroups |= static_cast<std::uint32_t>(groups);
    return 0;
  };
  playerHooks.UnloadResources = [&unloaded](std::int32_t groups) {
    unloaded.push_back(groups);
    shell.loadedGroups = 0;
  };
  playerHooks.InitMessageBoxes = [](bool) { RaiseError(-1, "No message boxes."); };
  os::ScopedClock scope(clock);
  frmMain.Start("");
  // Exactly one unload call, with mask 1, is expected, and the hook's reset leaves no group marked
  // loaded.
  EXPECT_EQ(unloaded, std::vector<std::int32_t>{1});
  EXPECT_EQ(shell.loadedGroups, 0u);
}

TEST_F(StartGameTest, WithoutResolutionChangeTheGameWindowCannotBeResized) {
  for (const bool allowed : {true, false}) {
    SCOPED_TRACE(allowed);
    if (frmStart.IsLoaded()) frmStart.Unload();
    ticks = 0;
    playerSettings.resolutionChangeAllowed = allowed;
    std::uint32_t flags = 0;
    bool shown = false;
    // The window flags are read on the first game tick, while the window is shown, and the game
    // then quits at once.
    playerHooks.WorldUpdate = [&] {
      if (shell.loadingTick) return;
      flags = SDL_GetWindowFlags(frmMain.WindowHandle());
      shown = frmMain.IsVisible();
      shell.quitRequest = true;
    };
    os::ScopedClock scope(clock);
    frmMain.Start("");
    EXPECT_TRUE(shown);
    // The resizable flag must follow the setting: set when resolution change is allowed, clear
    // otherwise.
    EXPECT_EQ((flags & SDL_WINDOW_RESIZABLE) != 0, allowed);
  }
}

TEST_F(StartGameTest, TheSoftwareDeviceChosenInTheVideoDialogDrawsTheGameWithTheSoftwareRasteriser) {
  // This machine's only GL driver is the software one; its slower reference
  // rasteriser stands for the display's own driver, which the start window and
  // the dialog (real windows, on the real devices) draw with first. The test
  // runs offscreen and, as its own test, under an X server.
  const char* own = std::getenv("GALLIUM_DRIVER");
  const std::optional<std::string> saved = own ? std::optional<std::string>(own) : std::nullopt;
  // softpipe is set for the process and the earlier value is restored at the end of the test.
  setenv("GALLIUM_DRIVER", "softpipe", 1);
  ui::SetWindowlessForms(false);
  dialogDevices.Reset();
  std::filesystem::create_directories(UserFolder());
  // A small windowed size so both devices draw a 320x240 window.
  WriteTestFile(SettingsIni(), std::string("[Render]\r\nWidth=320\r\nHeight=240\r\nWindowed=-1\r\n"));
  startWindowDevices.StartGame = [](const std::string& path) { frmMain.Start(path); };
  std::string renderer;
  playerHooks.WorldUpdate = [&renderer] {
    if (shell.loadingTick) return;
    renderer = graphics.direct3dDevice ? graphics.direct3dDevice->Renderer() : "no device";
    shell.quitRequest = true;
  };
  os::ScopedClock scope(clock);
  const struct {
    int entry;
    const char* device;
    const char* renderer;
  } cases[] = {{1, "Software Rendering", "llvmpipe"}, {0, "Hardware Accelerated Rendering", "softpipe"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    if (!frmStart.IsLoaded()) frmStart.Show();
    // Button 3 opens the video dialog, where the device is chosen by list index and confirmed with
    // OK.
    frmStart.buttonAction_Click(3);
    ASSERT_TRUE(frmVideo.IsLoaded());
    ui::Control& devices = frmVideo.Controls("listDevice").Item(0);
    ASSERT_GT(devices.list.size(), static_cast<std::size_t>(c.entry));
    EXPECT_EQ(devices.list[static_cast<std::size_t>(c.entry)], c.device);
    devices.listIndex = c.entry;
    frmVideo.Control_Click("buttonOK", 0);
    ASSERT_FALSE(frmVideo.IsLoaded()) << ::testing::PrintToString(boxes_);
    ASSERT_TRUE(frmStart.IsLoaded());
    renderer.clear();
    frmStart.buttonAction_Click(0);
    // rfind with position 0 tests for a prefix, so a renderer string such as "llvmpipe (...)"
    // matches "llvmpipe".
    EXPECT_EQ(renderer.rfind(c.renderer, 0), 0u) << renderer;
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  }
  if (saved) {
    setenv("GALLIUM_DRIVER", saved->c_str(), 1);
  } else {
    unsetenv("GALLIUM_DRIVER");
  }
}

TEST_F(StartGameTest, AHandEditedWindowSizeBelowOnePlaysAtThePackagesSize) {
  // The sample package asks for 800x600; the settings file's size, read when
  // the start window shows, is the window's unless it is below 1.
  const struct {
    const char* size;
    int width, height;
  } cases[] = {{"Width=0\r\nHeight=240", 800, 240},
               {"Width=-5\r\nHeight=240", 800, 240},
               {"Width=320\r\nHeight=0", 320, 600},
               {"Width=-1\r\nHeight=-2147483648", 800, 600},
               {"Width=320\r\nHeight=240", 320, 240}};
  std::filesystem::create_directories(UserFolder());
  startWindowDevices.StartGame = [](const std::string& path) { frmMain.Start(path); };
  int width = 0, height = 0;
  playerHooks.WorldUpdate = [&] {
    if (shell.loadingTick) return;
    SDL_GetWindowSize(frmMain.WindowHandle(), &width, &height);
    shell.quitRequest = true;
  };
  os::ScopedClock scope(clock);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    // The file is written before the start window shows, because it is read then; hence the unload
    // and Show for each case.
    WriteTestFile(SettingsIni(), "[Render]\r\n" + std::string(c.size) + "\r\nWindowed=-1\r\n");
    if (frmStart.IsLoaded()) frmStart.Unload();
    frmStart.Show();
    width = height = 0;
    frmStart.buttonAction_Click(0);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  }
}

}  // namespace
}  // namespace kiv::test
