// A window asked for a client area larger than its display's usable area gets
// the largest one that fits, when it is made and when it is sized; sizes that
// fit are kept. The offscreen display is 1024 x 768.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/gfx/window.h"

namespace kiv::gfx {
namespace {

// The usable area of the window's display, as the test's own reading of SDL.
SDL_Rect UsableArea(const Window& window) {
  SDL_Rect area{};
  EXPECT_EQ(SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(window.Handle()), 0), &area), 0)
      << SDL_GetError();
  return area;
}

const struct {
  const char* name;
  int width, height;
} kSizes[] = {
    {"fits", 320, 240},
    {"taller than the display", 800, 5000},
    {"wider than the display", 5000, 600},
    {"larger both ways", 3000, 3000},
    {"the largest window the system makes", 16384, 480},
    {"wider than any window the system makes", 16385, 600},
    {"taller than any window the system makes", 640, 16385},
};

TEST(WindowFit, AClientAreaLargerThanTheDisplayIsCutToItsUsableAreaWhenMade) {
  for (const auto& c : kSizes) {
    SCOPED_TRACE(c.name);
    Window window("fit", c.width, c.height, false, true);
    const SDL_Rect area = UsableArea(window);
    ASSERT_GT(area.w, 0);
    EXPECT_EQ(window.ClientWidth(), std::min(c.width, area.w));
    EXPECT_EQ(window.ClientHeight(), std::min(c.height, area.h));
  }
}

TEST(WindowFit, AClientAreaLargerThanTheDisplayIsCutToItsUsableAreaWhenSized) {
  for (const bool resizable : {true, false}) {
    Window window("fit", 64, 48, false, resizable);
    for (const auto& c : kSizes) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(resizable);
      window.SetClientSize(c.width, c.height);
      const SDL_Rect area = UsableArea(window);
      EXPECT_EQ(window.ClientWidth(), std::min(c.width, area.w));
      EXPECT_EQ(window.ClientHeight(), std::min(c.height, area.h));
    }
  }
}

TEST(WindowFit, TheOffscreenDisplayLeavesTheWholeOfItsSizeUsable) {
  Window window("fit", 5000, 5000, false, false);
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::string(driver) != "offscreen") GTEST_SKIP() << "not the offscreen driver";
  EXPECT_EQ(window.ClientWidth(), 1024);
  EXPECT_EQ(window.ClientHeight(), 768);
}

}  // namespace
}  // namespace kiv::gfx
