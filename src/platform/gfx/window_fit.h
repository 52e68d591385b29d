#pragma once
// Fits a window's client area to the screen: a window asked for more than the
// display's usable area (a size edited by hand into a settings file, say)
// gets the largest client area that fits there, as a desktop would give it.
struct SDL_Window;

namespace kiv::gfx {

// Cuts width and height, where they are larger, to the usable area of the
// display (the whole display where the system keeps no work area) less the
// frame of `window` where the window system tells it (a null window, or one
// not yet shown, has none known). `display` is the display the window opens
// on, or -1 for the one the window is on. Sides that fit stay as asked.
void FitClientSizeToDisplay(SDL_Window* window, int display, int& width, int& height);

}  // namespace kiv::gfx
