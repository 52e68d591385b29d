#include "platform/gfx/video_start.h"

#include <SDL.h>

#include <string_view>

namespace kiv::gfx {

bool StartVideo() {
  // The default priority lets the user's own SDL_VIDEO_X11_FORCE_EGL win.
  SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, "1", SDL_HINT_DEFAULT);
  return SDL_WasInit(SDL_INIT_VIDEO) != 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

bool GlDriverRestartsAfterLastWindow() {
  // X11 is the one window system whose GL windows may go through GLX.
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver == nullptr || std::string_view(driver) != "x11" ||
         SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE);
}

}  // namespace kiv::gfx
