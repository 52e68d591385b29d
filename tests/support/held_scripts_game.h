#pragma once
// A game for the scripts of every kind of holder across a load and a restart:
// the sample game whose records each run a script that counts in a global of
// its own. On every pass the value field "Driver" of the interface counts
// Ticks, adds Custom.Double(1) (a parameter and a return value) to Doubled and
// calls Custom.Count (no parameters; its static Calls starts at
// kCountCallsStart and goes to CountCalls), and copies Main.Saves and
// Main.PlayTime to SavesSeen and PlayTimeSeen; the interface's spawn "Bell"
// counts SpawnRuns on every spawn, one a tick; the villager's sprite layer
// counts LayerRuns when drawn. On every tick the guards count TemplateRuns
// (their template's trigger) and the first guard counts ActorRuns (its own
// trigger), equips and unequips the coin of the hero (whose item scripts
// count ItemRuns), raises the interface's cancel event (MapEventRuns) and
// activates its title (the field's trigger counts FieldRuns), and opens the
// cellar door (DoorRuns when fully open). The first guard's pacing touches the
// zone "Post", whose trigger counts ZoneRuns under the condition ("Character",
// 0): a template the game lacks, and no player's. The party's second member,
// the Sergeant, is of the template "Captain", which inherits the guard's and
// rebuilds its characters: it counts TemplateRuns with the guards, and its own
// trigger (SergeantRuns) is replaced. The load event counts LoadRuns; the key
// F (scan code 33) counts InputRuns and the key R (scan code 19) restarts the
// game. The project's controls are one, "Jump", player 0's on the space bar.
#include <cstdint>

#include "core/byte_list.h"
#include "support/package_writer.h"

namespace kiv::test {

PackageWriter HeldScriptsGamePackage();

inline constexpr std::int32_t kCountCallsStart = 100;
inline constexpr std::int32_t kHeldScriptsControlsStamp = 4711;

// The user's "controls.dat" for the game: "Jump" rebound, player 0's to the
// key A, player 1's to Z.
ByteList HeldScriptsUserControls();

}  // namespace kiv::test
