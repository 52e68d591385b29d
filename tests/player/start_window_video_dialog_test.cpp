// From the start window's "Video Options", in real offscreen windows on the
// real devices, to the window size and the device type the dialog accepts.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/dialog_devices.h"
#include "dialogs/video_form.h"
#include "media/graphics.h"
#include "player/start_window_fixture.h"
#include "support/form_driver.h"
#include "support/sample_game.h"

namespace kiv {
namespace {

using test::StartWindowTest;

// Shows the start window as a real window on the real devices, for a sample game package written
// under the test folder.
class VideoDialogFromTheStartWindow : public StartWindowTest {
 protected:
  void SetUp() override {
    StartWindowTest::SetUp();
    // Forms get real windows here, which the checks on WindowHandle and the simulated clicks and
    // key presses rely on.
    ui::SetWindowlessForms(false);
    startWindowDevices.Reset();  // the real devices
    dialogDevices.Reset();
    // StartGame only records the path in calls_, so nothing the dialogs do can launch the game.
    startWindowDevices.StartGame = [this](const std::string& path) { calls_.push_back("StartGame [" + path + "]"); };
    const std::string path = dir_.File("games/Quest/DATA.kRC");
    std::filesystem::create_directories(dir_.File("games/Quest"));
    test::SampleGamePackage().WriteTo(path);
    ASSERT_TRUE(frmStart.Initialize(path));
    frmStart.Show();
    ASSERT_TRUE(frmStart.IsLoaded());
  }
  void TearDown() override {
    // A test that fails part way can leave the video dialog open; it is unloaded before the
    // devices are shut down.
    if (frmVideo.IsLoaded()) frmVideo.Unload();
    ShutdownDevices();
    StartWindowTest::TearDown();
  }
  // Types the size into the open dialog's boxes and presses its default button.
  void TypeSizeAndOk(const char* width, const char* height) {
    // Box 0 takes the width and box 1 the height.
    for (int i = 0; i < 2; ++i) {
      test::Click(frmVideo, "txtboxSize", i);
      test::PressKey(frmVideo, SDL_SCANCODE_END);
      // End then twelve backspaces empties a box holding up to twelve characters, enough for the
      // ten digits of 2147483647.
      for (int k = 0; k < 12; ++k) test::PressKey(frmVideo, SDL_SCANCODE_BACKSPACE);
      test::TypeText(frmVideo, i == 0 ? width : height);
    }
    test::PressKey(frmVideo, SDL_SCANCODE_RETURN);
  }
};

TEST_F(VideoDialogFromTheStartWindow, OnlyAWindowTheDisplayShowsWholeIsAccepted) {
  SDL_Rect display{};
  // Display 0's bounds are the largest window the dialog may accept, so every limit below is taken
  // from them.
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
  const std::string w = std::to_string(display.w), h = std::to_string(display.h);
  // One pixel past each limit, for the refused cases.
  const std::string wider = std::to_string(display.w + 1), taller = std::to_string(display.h + 1);
  test::Click(frmStart, "buttonAction", 3);
  ASSERT_FALSE(frmStart.IsLoaded());
  ASSERT_TRUE(frmVideo.IsLoaded());
  ASSERT_NE(frmVideo.WindowHandle(), nullptr);
  EXPECT_EQ(frmVideo.Controls("listDevice").Item(0).list,
            (std::vector<std::string>{"Hardware Accelerated Rendering", "Software Rendering"}));
  // Windowed mode is ticked first, since the window size limits are what the refused cases test.
  if (frmVideo.Controls("checkWindow").Item(0).value == 0) test::Click(frmVideo, "checkWindow");
  const std::string limit = ", the largest window this display and device can show.";
  // 2147483647 is the largest 32-bit int and 20000 lies past the display width; these and one
  // pixel past the width all fail on the width, while a width exactly at the limit passes that
  // check and the height one pixel over fails instead.
  const struct {
    std::string width, height, box;
  } refused[] = {
      {"2147483647", "600", "Video Options|Window : the width must be a whole number from 1 to " + w + limit},
      {"20000", "600", "Video Options|Window : the width must be a whole number from 1 to " + w + limit},
      {wider, h, "Video Options|Window : the width must be a whole number from 1 to " + w + limit},
      {w, taller, "Video Options|Window : the height must be a whole number from 1 to " + h + limit},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.width + "x" + c.height);
    boxes_.clear();
    TypeSizeAndOk(c.width.c_str(), c.height.c_str());
    ASSERT_TRUE(frmVideo.IsLoaded());
    EXPECT_EQ(boxes_, std::vector<std::string>{c.box});
    // A refused size must not write a settings file at all.
    EXPECT_FALSE(std::filesystem::exists(SettingsIni()));
  }
  boxes_.clear();
  TypeSizeAndOk(w.c_str(), h.c_str());
  EXPECT_FALSE(frmVideo.IsLoaded());
  // The streamed front() is evaluated only when the check fails, that is, when boxes_ holds at
  // least one entry.
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  ASSERT_TRUE(frmStart.IsLoaded());
  EXPECT_EQ(graphics.videoWidth, display.w);
  EXPECT_EQ(graphics.videoHeight, display.h);
  const ByteList bytes = test::ReadTestFile(SettingsIni());
  // The accepted size is saved as CRLF-terminated Width and Height lines next to each other.
  EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("Width=" + w + "\r\nHeight=" + h + "\r\n"),
            std::string::npos);
}

TEST_F(VideoDialogFromTheStartWindow, UnderX11SoftwareRenderingIsListedOnlyWhenGlWindowsGoThroughEgl) {
  // Through GLX the game window would keep the start window's driver; every
  // other window system's GL windows go through EGL whatever the variable says.
  const char* name = "SDL_VIDEO_X11_FORCE_EGL";
  const char* own = std::getenv(name);
  // The variable's own value, if any, is kept so the end of the test can put it back as it was.
  const std::optional<std::string> saved = own ? std::optional<std::string>(own) : std::nullopt;
  // Only the x11 driver reads this variable; under any other driver all three cases expect both
  // devices.
  const bool x11 = std::string(SDL_GetCurrentVideoDriver()) == "x11";
  const std::vector<std::string> both = {"Hardware Accelerated Rendering", "Software Rendering"};
  const std::vector<std::string> hardwareOnly = {"Hardware Accelerated Rendering"};
  const struct {
    const char* forceEgl;
    std::vector<std::string> devices;
  } cases[] = {{nullptr, both}, {"1", both}, {"0", x11 ? hardwareOnly : both}};
  // Unset and "1" list both devices; "0" under x11 drops software rendering.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.forceEgl ? c.forceEgl : "unset");
    if (c.forceEgl) {
      setenv(name, c.forceEgl, 1);
    } else {
      unsetenv(name);
    }
    // Opening Video Options hides the start window, so from the second case on it is shown again
    // before its button is clicked.
    if (!frmStart.IsLoaded()) frmStart.Show();
    test::Click(frmStart, "buttonAction", 3);
    ASSERT_TRUE(frmVideo.IsLoaded());
    EXPECT_EQ(frmVideo.Controls("listDevice").Item(0).list, c.devices);
    frmVideo.Unload();
  }
  // Restores or removes the variable so later tests see the environment as it was.
  if (saved) {
    setenv(name, saved->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

}  // namespace
}  // namespace kiv
