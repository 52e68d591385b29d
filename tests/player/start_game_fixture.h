#pragma once
// One game in the game window on the sample package, started on a fake clock
// with the real graphics and input devices; the world update ends it after
// three ticks. The start window has been shown once and unloaded, as button 0
// leaves it before the game starts.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>

#include "core/error.h"
#include "core/log.h"
#include "core/symbol_table.h"
#include "core/package.h"
#include "data/data_hooks.h"
#include "data/game_data_reset.h"
#include "media/graphics.h"
#include "media/input_devices.h"
#include "platform/audio/mixer.h"
#include "platform/os/clock.h"
#include "player/game_window.h"
#include "player/main_loop.h"
#include "player/player_hooks.h"
#include "runtime/runtime_startup.h"
#include "script/script_hooks.h"
#include "script/trigger_hooks.h"
#include "state/state_hooks.h"
#include "player/start_window_fixture.h"

namespace kiv::test {

inline const std::vector<std::string> kFixedLines = {
    "Finished starting game.", "Loading remaining resources.", "Updating DirectX.", "Starting game.",
    "Starting game loop.",     "Ending game loop.",            "Terminating all resources.",
    "Terminating data.",       "Terminating DirectX.",         "Fixing window.",
    "Unloading.",              "Unloading window finally.",    "Closing log."};

class StartGameTest : public StartWindowTest {
 protected:
  void SetUp() override {
    StartWindowTest::SetUp();
    RuntimeStartUp();
    // Ticks of the loading screen are not the game's.
    playerHooks.WorldUpdate = [this] {
      if (shell.loadingTick) return;
      if (++ticks == 3) shell.quitRequest = true;
    };
    loopPlatform.DoEvents = [this] {
      ++iterations;
      ui::DoEvents();
    };
    loopPlatform.GameWindowInFront = [] { return true; };
    ASSERT_EQ(GraphicsCreateDirectX(), 0);
    ASSERT_EQ(GraphicsCreateDirect3D(), 0);
    ASSERT_EQ(InputCreateDirectInput(), 0);

    PackageWriter sample = SampleGamePackage();
    const std::string folder = dir_.File("games/Quest");
    std::filesystem::create_directories(folder);
    sample.WriteTo(folder + "/DATA.kRC");
    SymbolTableReset();  // the fixture writers intern names; the game data starts from an empty table
    ASSERT_TRUE(frmStart.Initialize(folder + "/DATA.kRC"));
    frmStart.Show();
    ASSERT_TRUE(frmStart.IsLoaded()) << (boxes_.empty() ? "" : boxes_.front());
    frmStart.Unload();  // as button 0 does before the game starts
  }
  void TearDown() override {
    if (frmMain.IsLoaded()) frmMain.Unload();
    loopPlatform.Reset();
    playerHooks.Reset();
    dataHooks.Reset();
    stateHooks.Reset();
    scriptHooks.Reset();
    triggerHooks.Reset();
    inputDevices.Reset();
    graphics.Reset();
    audio::SetConfig(audio::kConfigGlobalSampleVolume, 10000);
    audio::SetConfig(audio::kConfigGlobalStreamVolume, 10000);
    audio::SetConfig(audio::kConfigGlobalMusicVolume, 10000);
    StartWindowTest::TearDown();
  }

  std::vector<std::string> LogLines() {
    const ByteList bytes = ReadTestFile(UserFolder() + "/log.txt");
    std::vector<std::string> lines;
    std::string text(bytes.begin(), bytes.end());
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  }
  // The fixed lines of the sequence, in the order the log holds them.
  std::vector<std::string> FixedLines() {
    std::vector<std::string> fixed;
    for (const std::string& line : LogLines()) {
      if (std::find(kFixedLines.begin(), kFixedLines.end(), line) != kFixedLines.end()) fixed.push_back(line);
    }
    return fixed;
  }

  os::FakeClock clock{50000};
  int ticks = 0;
  int iterations = 0;
};

}  // namespace kiv::test
