#pragma once
// The choice between the display's GL driver and the GL library's software
// rasteriser. The library reads the choice when it starts, that is when a GL
// window opens while no other is open; a choice made while one is open waits
// for the next start, and the device then says from its renderer name which
// rasteriser it got.
#include <string_view>

namespace kiv::gfx {

// Asks for the software rasteriser, or gives the choice back to the driver
// (and to what the user's environment asked for).
void ChooseSoftwareRasteriser(bool software);
// The GL library has a software rasteriser (an EGL device of the software kind).
bool SoftwareRasteriserInstalled();
// The renderer name (GL_RENDERER) of a software rasteriser.
bool IsSoftwareRenderer(std::string_view renderer);

}  // namespace kiv::gfx
