// The output device: an SDL audio device at 44,100 Hz, stereo, 32-bit float.
// Its callback mixes the playing channels as the device plays them, so that a
// sound started, stopped or changed is heard so from the device's next buffer. While the update
// threads are on it also decodes streams and runs the syncs; otherwise streams
// play what Update() decoded ahead of them (the callback decoding only what a
// stream lacks when that runs out) and Update() runs the syncs on the game's
// thread. With nothing to play it rests: SDL's device thread keeps
// waking for every buffer even while the device is paused, so the callback
// itself waits until a sound starts.
#include <SDL.h>

#include <algorithm>
#include <chrono>

#include "platform/audio/mixer_state.h"

namespace kiv::audio::detail {
namespace {

// The longest rest before the callback hands the device a buffer of silence
// and looks again. SDL holds the device's lock meanwhile, so whatever else
// takes it waits at most this long: a lost device's notice, or SDL_Quit() or
// SDL_QuitSubSystem(SDL_INIT_AUDIO) called with the device still open
// (Free() ends the rest before it closes the device).
constexpr std::chrono::milliseconds kLongestRest{1000};

SDL_AudioDeviceID outputDevice = 0;

// A pushed stream (speech) that has played all it was given stays playing
// but mixes nothing until more is put, which wakes the device. A stream never
// waits: the device decodes what it lacks.
bool WaitsForData(const Channel& channel) {
  if (channel.sourceEnded || static_cast<std::size_t>(channel.phase) < channel.bufferFrames) return false;
  return channel.kind == ChannelKind::kPush && channel.source->AwaitsData();
}

// Waits, lock held, while the device has nothing to play. A wake that finds
// nothing to play after all (the output paused again meanwhile) rests on.
void RestWhileIdle(MixerState& state, std::unique_lock<std::mutex>& lock) {
  const auto until = std::chrono::steady_clock::now() + kLongestRest;
  while (!state.outputClosing && !HasOutputWork(state)) {
    state.outputResting = true;
    if (state.outputWake.wait_until(lock, until) == std::cv_status::timeout) break;
  }
  state.outputResting = false;
}

void OutputCallback(void* /*user*/, Uint8* stream, int length) {
  MixerState& state = State();
  auto* out = reinterpret_cast<float*>(stream);
  const int frames = length / static_cast<int>(2 * sizeof(float));
  std::unique_lock<std::mutex> lock(state.mutex);
  RestWhileIdle(state, lock);
  MixForDevice(state, out, frames);
}

}  // namespace

void MixForDevice(MixerState& state, float* out, int frames) {
  // Silence while paused. With the update threads off, Update() keeps streams
  // decoded ahead and the device decodes only what a stream lacks after a
  // stall or a slow loop.
  if (state.updateThreads) {
    RenderLocked(state, out, frames, MixDecoding::kKeepAhead, nullptr);
    DeliverEndSyncs(state);
  } else {
    RenderLocked(state, out, frames, MixDecoding::kWhenDry, &state.deviceDecodes);
  }
  if (state.outputTap) state.outputTap(out, frames, state.outputTapUser);
}

bool HasOutputWork(const MixerState& state) {
  if (state.paused) return false;
  for (const auto& [handle, channel] : state.channels) {
    if (channel->state == kActivePlaying && channel->source && !(channel->flags & kFlagDecode) &&
        !WaitsForData(*channel))
      return true;
    // A slide runs on with the mixed time, on a stopped channel too.
    for (const Slide& slide : channel->slides) {
      if (slide.active) return true;
    }
  }
  return false;
}

bool EndOutputRestIfDue(MixerState& state) {
  if (!state.outputResting || !HasOutputWork(state)) return false;
  state.outputResting = false;
  return true;
}

bool OpenOutput() {
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().manualOutput) return true;
  }
  if (outputDevice != 0) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = kOutputRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  wanted.samples = 1024;
  wanted.callback = &OutputCallback;
  SDL_AudioSpec obtained{};
  outputDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (outputDevice == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(outputDevice, 0);
  return true;
}

void CloseOutput() {
  if (outputDevice == 0) return;
  MixerState& state = State();
  // Closing takes the device's lock, which a resting callback holds: end the rest first.
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    state.outputClosing = true;
  }
  state.outputWake.notify_all();
  SDL_CloseAudioDevice(outputDevice);
  outputDevice = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  std::lock_guard<std::mutex> lock(state.mutex);
  state.outputClosing = false;
}

}  // namespace kiv::audio::detail
