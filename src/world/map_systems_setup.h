#pragma once
// Installs what the map systems provide to the libraries below: the world
// update's per-map pass, the relate context of scripts and the forgetting of
// a run's logged refusals when the game data is reset.

namespace kiv {

void InstallMapSystemsHooks();

}  // namespace kiv
