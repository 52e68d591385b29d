// One game in the game window on the sample package: device start-up, the
// start-game sequence, the main loop on a fake clock and the tear-down, after
// which the start window is back.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>

#include "core/error.h"
#include "player/start_game_fixture.h"

namespace kiv::test {
namespace {

TEST_F(StartGameTest, ANewGameRunsTheLoopAndTearsDownWithTheFixedLinesThenTheStartWindowIsBack) {
  playerSettings.soundVolume = 40;
  os::ScopedClock scope(clock);
  frmMain.Start("");
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(FixedLines(), kFixedLines) << ::testing::PrintToString(LogLines()) << ::testing::PrintToString(boxes_);
  EXPECT_TRUE(frmStart.IsLoaded());
  EXPECT_FALSE(frmMain.IsLoaded());
  EXPECT_EQ(gameFolderName, "Quest");
  EXPECT_EQ(frmMain.caption, "Quest");
  for (int option : {4, 5, 6}) EXPECT_EQ(audio::GetConfig(option), 4000);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

TEST_F(StartGameTest, AMissingOrDamagedSaveRunsNoTick) {
  WriteTestFile(dir_.File("damaged.kSV"), std::string("not a save at all"));
  for (const std::string& save : {dir_.File("missing.kSV"), dir_.File("damaged.kSV")}) {
    SCOPED_TRACE(save);
    ticks = 0;
    iterations = 0;
    if (frmStart.IsLoaded()) frmStart.Unload();
    os::ScopedClock scope(clock);
    frmMain.Start(save);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(frmStart.IsLoaded());
    const auto fixed = FixedLines();
    EXPECT_NE(std::find(fixed.begin(), fixed.end(), "Ending game loop."), fixed.end());
  }
}

TEST_F(StartGameTest, ClosingTheWindowWhileTheFirstLoadRunsShowsNoBox) {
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
    playerHooks.WorldUpdate = [&] {
      if (shell.loadingTick) return;
      flags = SDL_GetWindowFlags(frmMain.WindowHandle());
      shown = frmMain.IsVisible();
      shell.quitRequest = true;
    };
    os::ScopedClock scope(clock);
    frmMain.Start("");
    EXPECT_TRUE(shown);
    EXPECT_EQ((flags & SDL_WINDOW_RESIZABLE) != 0, allowed);
  }
}

}  // namespace
}  // namespace kiv::test
