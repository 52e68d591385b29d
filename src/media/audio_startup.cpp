/*
 * Starts the audio mixer once and opens or frees the handles of sound sets. SoundStartUp tries a
 * 3D-capable mixer first, then a plain one, and records the granted init flags, which
 * Sound3DAvailable reads from then on. SoundLoad turns a set's kind, loop and 3D fields into open
 * flags through SoundLoadFlags and opens every variation with them, picking the opener by kind.
 * SoundUnload frees each handle with the matching free call, and SoundShutDown frees the MIDI font
 * before the mixer.
 */
#include "media/audio_startup.h"

#include "media/sound_sets.h"
#include "platform/audio/mixer.h"

namespace kiv {

SoundGlobals soundGlobals;

// Puts the shared sound state back to its start values; zero init flags make Sound3DAvailable
// false until SoundStartUp records new ones.
void SoundGlobals::Reset() {
  deviceInitFlags = 0;
  soundFontHandle = 0;
  soundEnabled = true;
  musicList.clear();
  musicEnded = false;
}

bool Sound3DAvailable() { return (soundGlobals.deviceInitFlags & audio::kInit3D) != 0; }

bool SoundStartUp(void* /*window*/) {
  // Any device number other than -1 makes the call succeed at once, without initialising again.
  if (audio::GetDevice() != -1) return true;
  bool result = true;
  // Sound is switched off only when both the 3D and the plain initialisation fail.
  if (!audio::Init(-1, audio::kOutputRate, audio::kInit3D) && !audio::Init(-1, audio::kOutputRate, 0)) {
    soundGlobals.soundEnabled = false;
    result = false;
  }
  if (audio::GetDevice() == 0) return result;
  soundGlobals.deviceInitFlags = audio::GetInitFlags();
  // WavPack needs no plug-in: the stream decoder reads it.
  soundGlobals.soundFontHandle = audio::MidiFontInit(kSoundFontPath);
  audio::MidiStreamSetFonts(0, soundGlobals.soundFontHandle);
  if (Sound3DAvailable()) audio::Set3DFactors(0.03125f, 1.0f, 1.0f);
  // The game loop updates the mixer itself (Update with twice the tick time):
  // it decodes the streams ahead of the device and runs the end syncs.
  audio::SetUpdateThreads(false);
  return result;
}

std::uint32_t SoundLoadFlags(std::uint8_t kind, std::uint8_t loop, std::uint8_t threeD, bool available3D) {
  std::uint32_t flags = audio::kFlagVoiceManaged;
  if (loop != 0) flags |= audio::kFlagLoop;
  // A 3D request is dropped when the mixer has no 3D support, so threeD alone never adds these
  // flags.
  if (available3D && threeD != 0) flags |= audio::kFlag3D | audio::kFlagMuteMax | audio::kFlagMono;
  // Example: a looping 3D sample with 3D available gets VoiceManaged, Loop, 3D, MuteMax, Mono and
  // OverrideDistance; every non-sample kind gets Prescan instead of an override flag.
  if (kind != kSoundKindSample) {
    flags |= audio::kFlagPrescan;
  } else if (flags & audio::kFlag3D) {
    flags |= audio::kFlagOverrideDistance;
  } else {
    flags |= audio::kFlagOverrideLowest;
  }
  return flags;
}

namespace {

// A placed sample must be mono: decode the file and keep the mean of its channels.
audio::Handle LoadMonoSample(const audio::FileRange& range, std::uint32_t maxPlaybacks, std::uint32_t flags) {
  // The decoder stream is freed on every path below; only a file with more than one channel is
  // downmixed, so a mono file that SampleLoad refused yields 0.
  const audio::Handle decoder = audio::StreamCreateFile(range, audio::kFlagDecode | audio::kFlagPrescan);
  if (decoder == 0) return 0;
  audio::Handle sample = 0;
  const std::uint64_t length = audio::ChannelGetLength(decoder);
  audio::ChannelInfo info;
  if (audio::ChannelGetInfo(decoder, info) && info.channels > 1) {
    const std::vector<float> mono = audio::DecodeDownmixMono(decoder, length);
    if (!mono.empty()) {
      sample = audio::SampleCreate(static_cast<std::uint32_t>(mono.size()), info.frequency, 1, maxPlaybacks, flags);
      if (sample != 0) audio::SampleSetData(sample, mono);
    }
  }
  audio::StreamFree(decoder);
  return sample;
}

void LoadVariation(const SoundSet& set, SoundVariation& variation, std::uint32_t flags) {
  // A negative offset or a zero or negative length leaves the handle at 0, so the variation stays
  // unloaded.
  if (variation.dataOffset < 0 || variation.dataLength <= 0) return;
  const audio::FileRange range{set.packagePath, static_cast<std::uint64_t>(variation.dataOffset),
                               static_cast<std::uint64_t>(variation.dataLength)};
  if (set.kind == kSoundKindSample) {
    const auto maxPlaybacks = static_cast<std::uint32_t>(set.maxPlaybacks > 0 ? set.maxPlaybacks : 0);
    variation.handle = audio::SampleLoad(range, maxPlaybacks, flags);
    // Only a 3D sample gets the downmix retry, since a placed sample has to be mono.
    if (variation.handle == 0 && (flags & audio::kFlag3D)) variation.handle = LoadMonoSample(range, maxPlaybacks, flags);
    audio::SampleInfo info;
    if (variation.handle != 0 && audio::SampleGetInfo(variation.handle, info)) {
      variation.frequency = static_cast<float>(info.frequency);
    }
    return;
  }
  switch (set.kind) {
    case kSoundKindStream:
    case kSoundKindWma: variation.handle = audio::StreamCreateFile(range, flags); break;
    case kSoundKindMod: variation.handle = audio::MusicLoad(range, flags, audio::kOutputRate); break;
    case kSoundKindMidi: variation.handle = audio::MidiStreamCreateFile(range, flags, audio::kOutputRate); break;
    default: return;  // an unknown kind opens nothing
  }
  float frequency = 0.0f;
  if (variation.handle != 0 && audio::ChannelGetAttribute(variation.handle, audio::kAttribFrequency, frequency)) {
    variation.frequency = frequency;
  }
}

}  // namespace

void SoundLoad(std::int32_t sound) {
  SoundSet& set = SoundAt(sound);
  if (set.loaded) return;
  // The set is marked before its variations open, so a variation that fails is not retried until
  // SoundUnload clears the mark.
  set.loaded = true;
  const std::uint32_t flags = SoundLoadFlags(set.kind, set.loop, set.threeD, Sound3DAvailable());
  for (SoundVariation& variation : set.variations) {
    // Variations that already hold a handle, or are flagged empty or unusable, are skipped.
    if (variation.handle != 0 || variation.empty || variation.unusable) continue;
    LoadVariation(set, variation, flags);
  }
}

void SoundUnload(std::int32_t sound) {
  SoundSet& set = SoundAt(sound);
  for (SoundVariation& variation : set.variations) {
    if (variation.handle == 0) continue;
    switch (set.kind) {
      case kSoundKindSample: audio::SampleFree(variation.handle); break;
      case kSoundKindMod: audio::MusicFree(variation.handle); break;
      // Stream, WMA and MIDI handles, and those of any other kind, are freed as streams.
      default: audio::StreamFree(variation.handle); break;
    }
    variation.handle = 0;
  }
  set.loaded = false;
}

void SoundShutDown() {
  audio::MidiFontFree(soundGlobals.soundFontHandle);
  soundGlobals.soundFontHandle = 0;
  audio::Free();
}

}  // namespace kiv
