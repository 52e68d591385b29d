#include "platform/gfx/window_fit.h"

#include <SDL.h>

#include <algorithm>

namespace kiv::gfx {

void FitClientSizeToDisplay(SDL_Window* window, int display, int& width, int& height) {
  if (display < 0) display = window ? SDL_GetWindowDisplayIndex(window) : 0;
  if (display < 0) display = 0;
  SDL_Rect area{};
  if (SDL_GetDisplayUsableBounds(display, &area) != 0 && SDL_GetDisplayBounds(display, &area) != 0) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (!window || SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) {
    top = left = bottom = right = 0;
  }
  // A frame the window system adds later, or a work area that shrinks, comes
  // back to the player as a resize of the window.
  const int roomWidth = std::max(1, area.w - left - right);
  const int roomHeight = std::max(1, area.h - top - bottom);
  if (width > roomWidth) width = roomWidth;
  if (height > roomHeight) height = roomHeight;
}

}  // namespace kiv::gfx
