/*
 * Plays sound sets through the mixer. SoundGetChannel picks a variation at random, without repeats
 * until every one has played, stores it in the set's currentVariation and returns its channel. The
 * slide functions then set volume and frequency from the set's values times a factor, and the play
 * functions start the channel flat or placed in 3D. Music is tracked in soundGlobals.musicList,
 * one entry per requested sound with -1 for gaps; stop, save and restore all work from that list
 * and each set's currentVariation.
 */
#include "media/sound_channels.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "core/error.h"
#include "core/log.h"
#include "core/math_util.h"
#include "core/random.h"
#include "core/text_encoding.h"
#include "media/audio_startup.h"
#include "media/sound_sets.h"
#include "platform/audio/mixer.h"

namespace kiv {
namespace {

constexpr float kTwoPi = 6.2831855f;

// An index outside the variations, such as the -1 left by a pick that found none, gives handle 0.
std::uint32_t VariationHandle(const SoundSet& set, std::int32_t variation) {
  if (variation < 0 || static_cast<std::size_t>(variation) >= set.variations.size()) return 0;
  return set.variations[static_cast<std::size_t>(variation)].handle;
}

float VariationFrequency(const SoundSet& set, std::int32_t variation) {
  if (variation < 0 || static_cast<std::size_t>(variation) >= set.variations.size()) return 0.0f;
  return set.variations[static_cast<std::size_t>(variation)].frequency;
}

// The value is a script's factor times the sound's own volume or frequency: a
// finite factor may still take a Single beyond its range, which no channel takes.
void SetOrSlide(std::uint32_t channel, int attribute, float value, std::int32_t milliseconds) {
  if (!std::isfinite(value)) RaiseError(kErrOverflow, "Overflow");
  // Under 1 ms, zero or negative included, the value is set at once; otherwise the mixer slides to
  // it over that time.
  if (milliseconds < 1) {
    audio::ChannelSetAttribute(channel, attribute, value);
  } else {
    audio::ChannelSlideAttribute(channel, attribute, value, milliseconds);
  }
}

}  // namespace

std::int32_t ConeDegrees(float radians) {
  // Pi is taken as a float widened to double, so a float quarter turn comes out whole: 1.5707964f
  // gives exactly 90.
  const double degrees = static_cast<double>(radians) * 180.0 / static_cast<double>(3.1415927f);
  // An angle that is no number gives no cone (the whole circle); one beyond
  // the integers is held at their ends rather than converted out of range.
  if (std::isnan(degrees)) return 360;
  const double held = std::clamp(degrees, -2147483648.0, 2147483647.0);
  return static_cast<std::int32_t>(std::nearbyint(held));  // the default rounding mode: halves to even
}

// variation works both ways. At -1 or above, it receives the picked index. Below -1, it is left
// alone and the channel gets the set's volume and frequency here (factor 1, at once). An empty set
// returns channel 0 with currentVariation -1.
std::uint32_t SoundGetChannel(std::int32_t sound, std::int32_t& variation) {
  SoundSet& set = SoundAt(sound);
  std::vector<SoundVariation>& variations = set.variations;
  if (variations.empty()) {
    set.currentVariation = -1;
    if (variation >= -1) variation = -1;
    return 0;
  }
  // Once every variation has played, all are marked unplayed, so the loop below always has one to
  // find.
  if (std::all_of(variations.begin(), variations.end(), [](const SoundVariation& v) { return v.played; })) {
    for (SoundVariation& v : variations) v.played = false;
  }
  const auto count = static_cast<std::int32_t>(variations.size());
  std::int32_t pick = 0;
  do {
    // Draws repeat until one lands on an unplayed variation: with three variations and 0 and 2
    // played, a draw of 0.7 gives 2 and is redrawn. The min holds a draw of 1.0 on the last index.
    pick = std::min(static_cast<std::int32_t>(RandomNext() * count), count - 1);
  } while (variations[static_cast<std::size_t>(pick)].played);
  variations[static_cast<std::size_t>(pick)].played = true;
  set.currentVariation = pick;
  const std::uint32_t handle = variations[static_cast<std::size_t>(pick)].handle;
  // A stream is its own channel. Asking the mixer about it records the error
  // its caller reads when the variation has no stream (empty, or never loaded).
  audio::ChannelInfo info;
  const std::uint32_t channel = set.kind == kSoundKindSample ? audio::SampleGetChannel(handle, false)
                                : audio::ChannelGetInfo(handle, info) ? handle
                                                                      : 0;
  if (variation < -1) {
    SoundSlideVolume(sound, channel, pick, 1.0f, 0);
    SoundSlideFrequency(sound, channel, pick, 1.0f, 0);
  } else {
    variation = pick;
  }
  return channel;
}

void SoundChannelPlay(std::uint32_t channel, bool restart) { audio::ChannelPlay(channel, restart); }

void SoundPlay2D(std::uint32_t channel, bool restart) {
  // A channel last placed in 3D plays flat again, because the 3D mode is switched off whenever 3D
  // is available.
  if (Sound3DAvailable()) {
    audio::ChannelSet3DAttributes(channel, audio::Channel3DAttributes{audio::kMode3DOff, 32.0f, 1048.0f, 0, 0, 1.0f});
  }
  SoundChannelPlay(channel, restart);
}

void SoundPlay3D(std::uint32_t channel, float x, float y, float z, float minimum, float maximum, float inside,
                 float outside, float direction, bool placeOnly) {
  if (Sound3DAvailable()) {
    // The cone angles arrive in radians and go to the mixer in whole degrees; the orientation is
    // the unit vector at direction in the x-y plane.
    audio::ChannelSet3DAttributes(channel, audio::Channel3DAttributes{audio::kMode3DNormal, minimum, maximum,
                                                                      ConeDegrees(inside), ConeDegrees(outside), 0.0f});
    audio::ChannelSet3DPosition(channel, SoundMakeVector(x, y, z),
                                SoundMakeVector(std::cos(direction), std::sin(direction), 0.0f),
                                SoundMakeVector(0.0f, 0.0f, 0.0f));
  }
  if (!placeOnly) SoundChannelPlay(channel, true);
}

void SoundSlideVolume(std::int32_t sound, std::uint32_t channel, std::int32_t /*variation*/, float factor,
                      std::int32_t milliseconds) {
  const SoundSet& set = SoundAt(sound);
  // The variation is unused: every channel of the set gets the factor times RandomSpread of the
  // set's volume and volumeSpread.
  SetOrSlide(channel, audio::kAttribVolume, factor * RandomSpread(set.volume, set.volumeSpread), milliseconds);
}

void SoundSlideFrequency(std::int32_t sound, std::uint32_t channel, std::int32_t variation, float factor,
                         std::int32_t milliseconds) {
  const SoundSet& set = SoundAt(sound);
  // For example, factor 1, a variation loaded at 44100 Hz and a spread result of 1.0 give 44100;
  // an unknown variation gives 0.
  const float value = factor * VariationFrequency(set, variation) * RandomSpread(set.tempo, set.tempoSpread);
  SetOrSlide(channel, audio::kAttribFrequency, value, milliseconds);
}

void SoundUpdateSpeaker(SpeakerSound& speaker, bool placeOnly) {
  // A full update stops and forgets the old channel first, so a disabled speaker, or one without a
  // sound set, ends silent with channel 0.
  if (!placeOnly && speaker.channel != 0) {
    audio::ChannelStop(speaker.channel);
    speaker.channel = 0;
  }
  if (speaker.enabled == 0 || speaker.soundSet < 0) return;
  if (!placeOnly) {
    speaker.channel = SoundGetChannel(speaker.soundSet, speaker.variation);
    audio::ChannelFlags(speaker.channel, audio::kFlagLoop, audio::kFlagLoop);
    SoundSlideVolume(speaker.soundSet, speaker.channel, speaker.variation, speaker.volumeFactor, 0);
    SoundSlideFrequency(speaker.soundSet, speaker.channel, speaker.variation, 1.0f, 0);
  }
  const float s = speaker.startAngle;
  const float e = speaker.endAngle;
  float direction = 0.0f;
  float width = 0.0f;
  // A start past the end wraps through 0: start 5.5 and end 0.5 give width ≈ 1.28 and direction ≈
  // 6.14, while start 1 and end 2 give width 1 and direction 1.5.
  if (s > e) {
    direction = (s + e + kTwoPi) / 2.0f;
    width = e + kTwoPi - s;
  } else {
    direction = (s + e) / 2.0f;
    width = e - s;
  }
  const auto radius = static_cast<float>(speaker.radius);
  // Focus 0 gives a near distance of a tenth of the radius and a full-circle outer cone. Focus 1
  // gives the whole radius and the inner width. Focus 0.5 with radius 100 gives minimum 55.
  const float minimum = (speaker.focus * 0.9f + 0.1f) * radius;
  const float outside = (1.0f - speaker.focus) * kTwoPi + width * speaker.focus;
  SoundPlay3D(speaker.channel, speaker.x, speaker.y, speaker.z, minimum, radius, width, outside, direction,
              placeOnly);
}

namespace {

// Starts one requested sound as music; a sound set to play as a sound is refused.
void PlayMusicSound(std::int32_t sound, std::int32_t fadeMilliseconds, float volumeFactor, float tempoFactor,
                    std::int32_t flags, bool restart, bool keep) {
  const SoundSet& set = SoundAt(sound);
  // The kind is checked before the sound switch, so a sample raises the error even with sound off.
  // With sound off nothing plays, yet the caller still lists the sound.
  if (set.kind == kSoundKindSample) {
    RaiseError(kErrData,
               u"Cannot play \"" + set.name + u"\" as it is set to be played as a sound and not music.");
  }
  if (!soundGlobals.soundEnabled) return;
  SoundLoad(sound);
  std::int32_t variation = 0;
  const std::uint32_t channel = SoundGetChannel(sound, variation);
  audio::ChannelFlags(channel, static_cast<std::uint32_t>(flags) & audio::kFlagLoop, audio::kFlagLoop);
  // With a fade, the volume drops to 0 at once and the slide below raises it to the factor over
  // the fade.
  if (fadeMilliseconds > 0) SoundSlideVolume(sound, channel, variation, 0.0f, 0);
  if (!keep) {
    SoundSlideVolume(sound, channel, variation, volumeFactor, fadeMilliseconds);
    SoundSlideFrequency(sound, channel, variation, tempoFactor, 0);
  }
  SoundChannelPlay(channel, restart);
}

}  // namespace

void SoundPlayMusic(const std::vector<std::int32_t>& sounds, std::int32_t fadeMilliseconds, float volumeFactor,
                    float tempoFactor, bool stopCurrent, std::int32_t flags, bool restart, bool keep) {
  std::vector<std::int32_t>& musicList = soundGlobals.musicList;
  // Without keep, asking for exactly the list already playing, in the same order, does nothing.
  if (!keep && sounds == musicList) return;
  // Current music stops at once, whatever the fade. Entries of -1 are never matched, so they stay
  // and the new sounds follow them.
  if (stopCurrent && !musicList.empty()) SoundStopChannel(musicList, 0);
  const std::size_t base = musicList.size();
  // Places not yet filled hold -1, never a sound index.
  musicList.resize(base + sounds.size(), -1);
  // With list [4] and sounds [7, -1, 9], the list becomes [4, 7, -1, 9]. If 9 fails, the list is
  // cut back to [4, 7, -1] and the error passes on.
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    const std::int32_t sound = sounds[i];
    if (sound < 0) continue;
    try {
      PlayMusicSound(sound, fadeMilliseconds, volumeFactor, tempoFactor, flags, restart, keep);
    } catch (...) {
      // The places of this sound and the ones after it go: left unfilled, one
      // would stand in the list as a song that never plays.
      musicList.resize(base + i);
      throw;
    }
    musicList[base + i] = sound;
  }
}


// sounds is taken by value because callers pass musicList itself, which this loop erases from.
// Each pass removes the first matching entry, so duplicates all go. Entries are removed even with
// sound off.
void SoundStopChannel(std::vector<std::int32_t> sounds, std::int32_t fadeMilliseconds) {
  std::vector<std::int32_t>& musicList = soundGlobals.musicList;
  while (true) {
    const auto found = std::find_if(musicList.begin(), musicList.end(), [&](std::int32_t entry) {
      return entry >= 0 && std::find(sounds.begin(), sounds.end(), entry) != sounds.end();
    });
    if (found == musicList.end()) return;
    if (soundGlobals.soundEnabled && static_cast<std::size_t>(*found) < soundSets.size()) {
      const SoundSet& set = soundSets[static_cast<std::size_t>(*found)];
      const std::uint32_t channel = VariationHandle(set, set.currentVariation);
      if (fadeMilliseconds <= 0) {
        audio::ChannelStop(channel);
      } else {
        audio::ChannelSlideAttribute(channel, audio::kAttribVolume, -1.0f, fadeMilliseconds);
      }
    }
    musicList.erase(found);
  }
}

std::int32_t SoundSaveChannels(std::vector<MusicSnapshot>& snapshots) {
  const std::vector<std::int32_t>& musicList = soundGlobals.musicList;
  // Returns the last index of the list; an empty list returns -1 and leaves snapshots untouched.
  const auto last = static_cast<std::int32_t>(musicList.size()) - 1;
  if (last < 0) return last;
  snapshots.assign(musicList.size(), MusicSnapshot{});
  for (std::size_t i = 0; i < musicList.size(); ++i) {
    MusicSnapshot& snapshot = snapshots[i];
    snapshot.soundIndex = musicList[i];
    // An entry of -1 or past the table keeps only its index; the rest of its snapshot keeps the
    // defaults.
    if (snapshot.soundIndex < 0 || static_cast<std::size_t>(snapshot.soundIndex) >= soundSets.size()) continue;
    const SoundSet& set = soundSets[static_cast<std::size_t>(snapshot.soundIndex)];
    snapshot.variation = set.currentVariation;
    const std::uint32_t channel = VariationHandle(set, set.currentVariation);
    audio::ChannelGetAttribute(channel, audio::kAttribVolume, snapshot.volume);
    audio::ChannelGetAttribute(channel, audio::kAttribFrequency, snapshot.frequency);
    // A call with value and mask 0 reads the flags; a result of 0xFFFFFFFF counts as not looping.
    const std::uint32_t channelFlags = audio::ChannelFlags(channel, 0, 0);
    snapshot.looping = channelFlags != 0xFFFFFFFFu && (channelFlags & audio::kFlagLoop) ? 1 : 0;
    const std::uint64_t position = audio::ChannelGetPosition(channel);
    // A position beyond the largest int32 is saved, and later restored, as 0.
    snapshot.position = position <= 0x7FFFFFFFu ? static_cast<std::int32_t>(position) : 0;
  }
  return last;
}

void SoundRestoreChannels(const std::vector<MusicSnapshot>& snapshots, std::int32_t fadeMilliseconds) {
  std::vector<std::int32_t>& musicList = soundGlobals.musicList;
  // Current music stops at once and the list is cleared, -1 gaps included. The new list holds only
  // the snapshots that pass the checks below, in order; with sound off they are listed without
  // playing.
  if (!musicList.empty()) SoundStopChannel(musicList, 0);
  musicList.clear();
  for (const MusicSnapshot& snapshot : snapshots) {
    if (snapshot.soundIndex < 0) continue;
    // A saved game may name a sound or variation that the game no longer has.
    if (static_cast<std::size_t>(snapshot.soundIndex) >= soundSets.size()) {
      LogWriteLine("Saved music names a missing sound; skipped.");
      continue;
    }
    SoundSet& set = soundSets[static_cast<std::size_t>(snapshot.soundIndex)];
    if (snapshot.variation < 0 || static_cast<std::size_t>(snapshot.variation) >= set.variations.size()) {
      LogWriteLine("Saved music of \"" + Utf16ToAnsi(set.name) + "\" names a missing variation; skipped.");
      continue;
    }
    if (soundGlobals.soundEnabled) {
      SoundLoad(snapshot.soundIndex);
      set.currentVariation = snapshot.variation;
      const std::uint32_t channel = VariationHandle(set, snapshot.variation);
      audio::ChannelFlags(channel, snapshot.looping ? audio::kFlagLoop : 0, audio::kFlagLoop);
      if (fadeMilliseconds <= 0) {
        audio::ChannelSetAttribute(channel, audio::kAttribVolume, snapshot.volume);
      } else {
        audio::ChannelSetAttribute(channel, audio::kAttribVolume, 0.0f);
        audio::ChannelSlideAttribute(channel, audio::kAttribVolume, snapshot.volume, fadeMilliseconds);
      }
      audio::ChannelSetAttribute(channel, audio::kAttribFrequency, snapshot.frequency);
      audio::ChannelSetPosition(channel, static_cast<std::uint32_t>(snapshot.position));
      SoundChannelPlay(channel, false);
    }
    musicList.push_back(snapshot.soundIndex);
  }
}

void SoundStopAll() {
  for (SoundSet& set : soundSets) {
    for (const SoundVariation& variation : set.variations) {
      if (variation.handle == 0) continue;
      if (set.kind == kSoundKindSample) {
        audio::SampleStop(variation.handle);
        continue;
      }
      // endSync is cleared on removal, so only the first loaded variation of a set removes it.
      if (set.endSync != 0) {
        audio::ChannelRemoveSync(variation.handle, set.endSync);
        set.endSync = 0;
      }
      audio::ChannelStop(variation.handle);
    }
  }
}

void MusicEndSync(std::uint32_t /*sync*/, std::uint32_t /*channel*/, std::uint32_t /*data*/, void* /*user*/) {
  // The arguments are ignored: any end sync only raises the musicEnded flag.
  soundGlobals.musicEnded = true;
}

}  // namespace kiv
