/*
 * Holds the global sound-set table and name index, and gives range-checked access to a set by
 * index.
 */
#include "media/sound_sets.h"

#include "core/error.h"

namespace kiv {

std::vector<SoundSet> soundSets;
NameIndex soundSetNames;

SoundSet& SoundAt(std::int32_t sound) {
  if (sound < 0 || static_cast<std::size_t>(sound) >= soundSets.size()) {
    RaiseError(kErrIndex, "Subscript out of range");
  }
  return soundSets[static_cast<std::size_t>(sound)];
}

}  // namespace kiv
