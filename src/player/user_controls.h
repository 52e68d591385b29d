#pragma once
// The user's own bindings over the project's: run wherever the project state
// has just been read for a new game (the start window's load, a restart, a
// load's reload), so every new game plays with the bindings of "controls.dat".
namespace kiv {

// Applies "controls.dat" (see LoadControlsFile). A damaged file is noted in
// the error log once per run and the project's bindings stand; it never raises.
void LoadUserControls();

}  // namespace kiv
