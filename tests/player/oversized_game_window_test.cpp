// A game started from the start window with a "SETTINGS.INI" screen size
// larger than the display: the game window opens no larger than the display's
// usable area, the device and the game take the size the window got, and the
// settings file keeps the size the user wrote. Runs offscreen and, as its own
// test, under an X server.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "core/ini.h"
#include "media/draw_device.h"
#include "media/graphics.h"
#include "platform/gfx/device.h"
#include "player/start_game_fixture.h"

namespace kiv::test {
namespace {

// The sizes a running game goes by, read at one moment.
struct ScreenSizes {
  bool windowed = false;
  int videoWidth = 0, videoHeight = 0;
  int windowWidth = 0, windowHeight = 0;
  std::uint32_t backBufferWidth = 0, backBufferHeight = 0;
  std::uint32_t viewportWidth = 0, viewportHeight = 0;
  // The largest client area the window's display leaves.
  int roomWidth = 0, roomHeight = 0;
};

ScreenSizes ReadScreenSizes(SDL_Window* window) {
  ScreenSizes s;
  s.windowed = graphics.videoWindowed;
  s.videoWidth = graphics.videoWidth;
  s.videoHeight = graphics.videoHeight;
  SDL_GetWindowSize(window, &s.windowWidth, &s.windowHeight);
  s.backBufferWidth = GraphicsBackBufferWidth();
  s.backBufferHeight = GraphicsBackBufferHeight();
  gfx::Viewport viewport;
  if (graphics.direct3dDevice && graphics.direct3dDevice->GetViewport(viewport) == gfx::kOk) {
    s.viewportWidth = viewport.width;
    s.viewportHeight = viewport.height;
  }
  SDL_Rect area{};
  EXPECT_EQ(SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &area), 0)
      << SDL_GetError();
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
  s.roomWidth = area.w - left - right;
  s.roomHeight = area.h - top - bottom;
  return s;
}

// Every size the game goes by is the window's client size, and that is the
// size asked for where it fits, else the room the display leaves.
void ExpectTheSizeTheWindowGot(const ScreenSizes& s, int askedWidth, int askedHeight) {
  EXPECT_TRUE(s.windowed);
  EXPECT_EQ(s.windowWidth, std::min(askedWidth, s.roomWidth));
  EXPECT_EQ(s.windowHeight, std::min(askedHeight, s.roomHeight));
  EXPECT_EQ(s.videoWidth, s.windowWidth);
  EXPECT_EQ(s.videoHeight, s.windowHeight);
  EXPECT_EQ(s.backBufferWidth, static_cast<std::uint32_t>(s.windowWidth));
  EXPECT_EQ(s.backBufferHeight, static_cast<std::uint32_t>(s.windowHeight));
  EXPECT_EQ(s.viewportWidth, static_cast<std::uint32_t>(s.windowWidth));
  EXPECT_EQ(s.viewportHeight, static_cast<std::uint32_t>(s.windowHeight));
}

class OversizedGameWindowTest : public StartGameTest {
 protected:
  void SetUp() override {
    StartGameTest::SetUp();
    startWindowDevices.StartGame = [](const std::string& savePath) { frmMain.Start(savePath); };
    // Message boxes are prepared right after device start-up: the sizes it left.
    const auto initMessageBoxes = playerHooks.InitMessageBoxes;
    playerHooks.InitMessageBoxes = [this, initMessageBoxes](bool first) {
      afterStartUp = ReadScreenSizes(frmMain.WindowHandle());
      initMessageBoxes(first);
    };
    playerHooks.WorldUpdate = [this] {
      if (shell.loadingTick) return;
      if (++ticks == 1) inPlay = ReadScreenSizes(frmMain.WindowHandle());
      if (ticks == 3) shell.quitRequest = true;
    };
    std::filesystem::create_directories(UserFolder());
  }

  ScreenSizes afterStartUp, inPlay;
};

TEST_F(OversizedGameWindowTest, AWindowLargerThanTheDisplayIsFittedAndTheGamePlaysAtTheSizeItGot) {
  const struct {
    const char* name;
    int windowed, width, height;
  } cases[] = {
      {"taller than the display", -1, 800, 5000},
      {"wider than the display", -1, 5000, 600},
      {"larger both ways", -1, 3000, 3000},
      {"the largest window the system makes", -1, 16384, 480},
      {"wider than any window the system makes", -1, 16385, 600},
      {"taller than any window the system makes", -1, 640, 16385},
      {"far wider", -1, 17000, 600},
      {"full screen in no mode, so a window", 0, 600, 17000},
      {"a window that fits", -1, 320, 240},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string settings = "[Render]\r\nWidth=" + std::to_string(c.width) +
                                 "\r\nHeight=" + std::to_string(c.height) +
                                 "\r\nWindowed=" + std::to_string(c.windowed) + "\r\n";
    WriteTestFile(SettingsIni(), settings);
    if (frmStart.IsLoaded()) frmStart.Unload();
    frmStart.Show();  // reads the screen settings
    ticks = 0;
    afterStartUp = inPlay = ScreenSizes{};
    boxes_.clear();
    {
      os::ScopedClock scope(clock);
      frmStart.buttonAction_Click(0);
    }
    EXPECT_TRUE(boxes_.empty()) << ::testing::PrintToString(boxes_);
    EXPECT_EQ(ticks, 3);
    {
      SCOPED_TRACE("after device start-up");
      ExpectTheSizeTheWindowGot(afterStartUp, c.width, c.height);
    }
    {
      SCOPED_TRACE("in play");
      ExpectTheSizeTheWindowGot(inPlay, c.width, c.height);
    }
    const ByteList kept = ReadTestFile(SettingsIni());
    EXPECT_EQ(std::string(kept.begin(), kept.end()), settings);
    EXPECT_TRUE(frmStart.IsLoaded());
  }
}

}  // namespace
}  // namespace kiv::test
