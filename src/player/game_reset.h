#pragma once
// Taking a running game apart and putting it back: reloading the start-up
// data, restarting, which maps are shown, and releasing the graphics objects.
#include <cstdint>

namespace kiv {

// Icons out, the game data and "INTRO.kst" again with the user's
// "controls.dat" over it, the start-up load, the templates and input sets;
// icons in again when reinitIcons; then the scripts of the records that
// outlive the reset are registered again.
void ReloadGameData(bool reinitIcons);
// Registers again the scripts of the records that outlive the game-data reset:
// the ten of every sprite layer of every pose and direction, the four of every
// item, then every custom event's.
void RegisterHeldScripts();
// "Main.Restart": a new game on fresh project data, keeping the loaded groups but the icons.
void RestartGame();
// Which maps view fields show now, and what starts or stops with that.
void RefreshViewedMaps(bool resetBoxes);
// Releases the render targets, helpers, shaders and the device.
void ShutdownGraphics();

// Int(screen width / 32) - 1, as the last refresh left it.
extern std::int32_t screenWidthTiles;

}  // namespace kiv
