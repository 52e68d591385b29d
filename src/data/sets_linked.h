#pragma once
// Set once every set of the game is loaded and linked: by the loading of every
// set, by the save form of the state block, and by a reload of the game data
// once it has read the templates and input sets again (the other sets outlive
// it). Trigger conditions look sets up by name only while it is set.
namespace kiv {

inline bool setsLinked = false;

}  // namespace kiv
