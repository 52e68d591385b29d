#pragma once
// Starting SDL's video subsystem, the one way every window of the player does.

namespace kiv::gfx {

// Starts the video subsystem unless it runs; false when it cannot start. GL
// windows are made through EGL on every window system, X11 included (unless
// the user's environment says otherwise), since EGL starts its driver afresh
// for the first GL window after all were closed, when the choice of rasteriser
// can change; GLX keeps the driver it chose for the display connection.
bool StartVideo();

// GL windows made now would start their driver afresh once none is open.
bool GlDriverRestartsAfterLastWindow();

}  // namespace kiv::gfx
