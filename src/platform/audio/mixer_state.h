#pragma once
// The mixer's internal records, shared by its source files.
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/decoded_ahead.h"
#include "platform/audio/mixer.h"

namespace kiv::audio::detail {

// Frames a stream channel reads from its source at a time.
inline constexpr int kReadFrames = 1024;
// How far ahead of its playback Update() keeps a stream decoded: a loop that
// stalls this long leaves it playing.
inline constexpr double kDecodeAheadSeconds = 0.5;

struct SampleData {
  std::vector<float> pcm;  // interleaved
  int frequency = 0;
  int channels = 0;
  std::uint32_t maxPlaybacks = 1;
  std::uint32_t flags = 0;
  std::vector<Handle> playbacks;  // its channels
};

struct Slide {
  bool active = false;
  float from = 0.0f;
  float to = 0.0f;  // -1 for a volume fade that stops the channel
  double elapsed = 0.0;
  double duration = 0.0;  // seconds
};

struct Sync {
  Handle handle = 0;
  std::uint32_t type = 0;
  SyncProc proc = nullptr;
  void* user = nullptr;
  std::uint64_t endsSeen = 0;  // the channel's ends it was told of, or that came before it was set
};

enum class ChannelKind { kSamplePlayback, kStream, kMusic, kMidi, kPush };

struct Channel {
  Handle handle = 0;
  ChannelKind kind = ChannelKind::kStream;
  Handle sample = 0;  // owner of a sample playback
  std::unique_ptr<AudioSource> source;
  std::uint32_t flags = 0;
  int state = kActiveStopped;
  float volume = 1.0f;
  float frequency = 0.0f;
  float pan = 0.0f;
  std::array<Slide, 3> slides{};  // by attribute - 1
  Channel3DAttributes attributes3D;
  Vector3 position;
  Vector3 orientation;
  Vector3 velocity;
  std::vector<Sync> syncs;
  std::uint64_t endCount = 0;  // ends and loop wraps mixed, for the syncs
  std::uint64_t startedOrder = 0;
  // A stream's frames decoded ahead (null for samples, pushed data and decoding streams).
  std::unique_ptr<DecodedAhead> ahead;
  // Frames the mix took from ahead since the last Update(): the time that
  // really passed for the stream, whatever the game's loop reports.
  std::uint64_t takenSinceUpdate = 0;

  // Decoded frames waiting to be resampled; frame i is at buffer[i * channels].
  std::vector<float> buffer;
  std::size_t bufferFrames = 0;
  double phase = 0.0;            // read position within buffer, in frames
  std::uint64_t readCursor = 0;  // source frame that follows the buffer
  std::uint64_t wrapLength = 0;  // source length seen at the last loop wrap
  bool sourceEnded = false;
  bool endFired = false;
};

struct MixerState {
  std::mutex mutex;
  int device = -1;
  std::uint32_t initFlags = 0;
  bool paused = false;
  bool updateThreads = true;
  Handle nextHandle = 1;
  std::uint64_t nextOrder = 1;
  std::unordered_map<Handle, std::unique_ptr<SampleData>> samples;
  std::unordered_map<Handle, std::unique_ptr<Channel>> channels;
  std::unordered_map<Handle, std::string> fonts;
  std::string defaultFontPath;
  float rolloffFactor = 1.0f;
  // Global volumes 0..10000 of samples, streams and tracker music.
  int sampleVolume = 10000;
  int streamVolume = 10000;
  int musicVolume = 10000;
  Vector3 listenerPosition;
  Vector3 listenerFront{0.0f, 0.0f, 1.0f};
  Vector3 listenerTop{0.0f, 1.0f, 0.0f};
  // The output device rests while it has nothing to play: its callback waits
  // on outputWake instead of mixing silence, so the device's thread sleeps.
  // An operation that gives it something to play wakes it (MixerLock).
  std::condition_variable outputWake;
  bool outputResting = false;
  bool outputClosing = false;  // the device is being closed: no rest
  OutputTap outputTap = nullptr;
  void* outputTapUser = nullptr;
  bool manualOutput = false;  // PullOutput stands for the device
  // Decodes that the device's mix made with the update threads off, because
  // a stream ran out of what Update() decoded ahead of it.
  std::uint64_t deviceDecodes = 0;

  Handle NewHandle() { return nextHandle++; }
  Channel* FindChannel(Handle handle) {
    auto it = channels.find(handle);
    return it == channels.end() ? nullptr : it->second.get();
  }
};

MixerState& State();
// The rate a channel is resampled from, held within what the mixer plays;
// the step and every frame count derived from it stay finite and bounded
// even for a frequency that is no number (the top rate then).
inline double PlaybackRate(const Channel& channel) {
  return std::fmax(100.0, std::fmin(static_cast<double>(channel.frequency), 400000.0));
}
// How a mix decodes streams: keeping a read's worth decoded ahead of what it
// takes (update threads on, Render), or only what a stream lacks once the
// frames that Update() decoded ahead ran out, so that it never falls silent.
enum class MixDecoding { kKeepAhead, kWhenDry };
// Mixes frames into out with the lock held; each decode the mix makes is
// counted in decodes when given.
void RenderLocked(MixerState& state, float* out, int frames, MixDecoding decoding, std::uint64_t* decodes);
// Runs the syncs of the ends mixed since they were last run; lock held.
void DeliverEndSyncs(MixerState& state);

// The device, in output.cpp.
bool OpenOutput();
void CloseOutput();
// Whether the device has something to play: a channel playing that has
// frames to mix (a pushed stream only while it has data left), or a slide
// running. Pause() leaves it nothing.
bool HasOutputWork(const MixerState& state);
// Whether the device must be woken from its rest, as it has something to play
// again; marks it awake. Lock held.
bool EndOutputRestIfDue(MixerState& state);
// Mixes the device's next buffer and shows it to the tap; lock held.
void MixForDevice(MixerState& state, float* out, int frames);

// The lock of the mixer's operations: on release it wakes the resting device
// when the operation gave it something to play (a channel started, a slide
// set, a stream decoded ahead, the output started again), so that no sound
// waits. The device is woken after the lock is released, so that its thread
// does not run only to wait for the lock.
class MixerLock {
 public:
  explicit MixerLock(MixerState& state) : state_(state), lock_(state.mutex) {}
  ~MixerLock() {
    const bool wake = EndOutputRestIfDue(state_);
    lock_.unlock();
    if (wake) state_.outputWake.notify_one();
  }
  MixerLock(const MixerLock&) = delete;
  MixerLock& operator=(const MixerLock&) = delete;

 private:
  MixerState& state_;
  std::unique_lock<std::mutex> lock_;
};

}  // namespace kiv::audio::detail
