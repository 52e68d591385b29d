// The mixer's operations on samples, streams, channels and the listener.
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/audio/mixer_state.h"

namespace kiv::audio {
namespace detail {

// The static pointer is set once, on first use from either thread.
MixerState& State() {
  // Never destroyed: the device thread may still mix while the process exits.
  static MixerState* state = new MixerState;
  return *state;
}

}  // namespace detail

namespace {

using detail::Channel;
using detail::ChannelKind;
using detail::MixerLock;
using detail::MixerState;
using detail::SampleData;

// All bits set; position and length queries return it when the handle, or for length its source,
// is unknown.
constexpr std::uint64_t kBadPosition = ~std::uint64_t{0};

// Per thread, as the game thread and the device thread both call in.
thread_local int lastError = kErrorNone;

// Failed, Refused and Done set this thread's error code and give the caller's return value: handle
// 0, false or true.
Handle Failed(int error) {
  lastError = error;
  return 0;
}

bool Refused(int error) {
  lastError = error;
  return false;
}

bool Done() {
  lastError = kErrorNone;
  return true;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A channel's attribute call: the handle, the attribute and the value in that order.
int AttributeError(const Channel* channel, int attribute, float value) {
  // Attributes outside kAttribFrequency to kAttribPan are refused here, because callers index
  // slides by attribute minus one.
  if (!channel) return kErrorHandle;
  if (attribute < kAttribFrequency || attribute > kAttribPan) return kErrorIllegalType;
  if (!std::isfinite(value)) return kErrorIllegalParameter;
  return kErrorNone;
}

// A sample's decoded frames played from memory.
class MemorySource final : public AudioSource {
 public:
  // Holds a pointer into the sample's data, which must outlive it: SampleFree erases the playback
  // channels before the sample.
  explicit MemorySource(const SampleData* data) : data_(data) {}
  int Channels() const override { return data_->channels; }
  int Rate() const override { return data_->frequency; }
  std::uint64_t LengthFrames() override { return data_->pcm.size() / static_cast<std::size_t>(data_->channels); }
  int Read(float* out, int frames) override {
    const std::uint64_t total = LengthFrames();
    // Clipped to the frames left, so a read at the end returns 0; Seek never moves position_ past
    // the end.
    const auto count = static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(frames), total - position_));
    std::copy_n(data_->pcm.data() + position_ * data_->channels, static_cast<std::size_t>(count) * data_->channels,
                out);
    position_ += static_cast<std::uint64_t>(count);
    return count;
  }
  bool Seek(std::uint64_t frame) override {
    if (frame > LengthFrames()) return false;
    position_ = frame;
    return true;
  }

 private:
  const SampleData* data_;
  std::uint64_t position_ = 0;
};

// PCM handed in by its producer (speech); it waits silently when nothing is
// queued. Reading (on the mixing thread) only moves a position; the played
// part is dropped by the next Put, so the mixing thread never frees memory.
class PushSource final : public AudioSource {
 public:
  PushSource(int rate, int channels) : rate_(rate), channels_(channels) {}
  int Channels() const override { return channels_; }
  int Rate() const override { return rate_; }
  std::uint64_t LengthFrames() override { return 0; }
  int Read(float* out, int frames) override {
    const auto available = (queue_.size() - next_) / static_cast<std::size_t>(channels_);
    const auto count = static_cast<int>(std::min<std::size_t>(available, static_cast<std::size_t>(frames)));
    const auto values = static_cast<std::size_t>(count) * channels_;
    std::copy_n(queue_.data() + next_, values, out);
    next_ += values;
    if (next_ == queue_.size()) Drop();  // keeps the capacity
    return count;
  }
  bool Seek(std::uint64_t frame) override {
    // Only a rewind to 0 is accepted, and it drops everything queued.
    if (frame == 0) Drop();
    return frame == 0;
  }
  bool AwaitsData() const override { return next_ == queue_.size(); }
  void Put(const std::int16_t* samples, std::size_t frames) {
    // Runs under the mixer's lock from StreamPutData. The read part is erased first, then the new
    // samples are appended, each divided by 32768, so -32768 becomes -1.0 and 32767 just under
    // 1.0.
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(next_));
    next_ = 0;
    for (std::size_t i = 0; i < frames * static_cast<std::size_t>(channels_); ++i) {
      queue_.push_back(static_cast<float>(samples[i]) / 32768.0f);
    }
  }

 private:
  void Drop() {
    queue_.clear();
    next_ = 0;
  }

  int rate_;
  int channels_;
  std::vector<float> queue_;
  std::size_t next_ = 0;  // first value not yet read
};

// Empties the ring and clears the read-side state; the source's position is left to the caller.
void ResetPlayback(Channel& channel) {
  if (channel.ahead) channel.ahead->Reset();
  channel.bufferFrames = 0;
  channel.phase = 0.0;
  channel.readCursor = 0;
  channel.wrapLength = 0;
  channel.sourceEnded = false;
}

bool RewindChannel(Channel& channel) {
  // Playback state is reset only after the source accepted the rewind; otherwise the channel is
  // left as it was.
  if (!channel.source || !channel.source->Seek(0)) return false;
  ResetPlayback(channel);
  return true;
}

Handle AddChannel(MixerState& state, std::unique_ptr<AudioSource> source, ChannelKind kind, std::uint32_t flags) {
  // A source that failed to open gives handle 0.
  if (!source) return 0;
  auto channel = std::make_unique<Channel>();
  channel->handle = state.NewHandle();
  channel->kind = kind;
  channel->flags = flags;
  channel->frequency = static_cast<float>(source->Rate());
  // Room for the first refills, so that starting to play allocates nothing while mixing.
  if (!(flags & kFlagDecode)) {
    // One read of kReadFrames frames plus the frame after it, in the source's channel count;
    // channels made for decoding get neither this buffer nor a ring.
    channel->buffer.resize(static_cast<std::size_t>(detail::kReadFrames + 1) * source->Channels());
    // Streams are decoded ahead of the device; playing gives them room for half a second.
    if (kind == ChannelKind::kStream || kind == ChannelKind::kMusic || kind == ChannelKind::kMidi) {
      // The ring starts at two reads; ChannelPlay and Update grow it through Reserve.
      channel->ahead = std::make_unique<detail::DecodedAhead>(source->Channels(), 2 * detail::kReadFrames);
    }
  }
  channel->source = std::move(source);
  const Handle handle = channel->handle;
  state.channels.emplace(handle, std::move(channel));
  return handle;
}

std::uint64_t BytesPerFrame(const Channel& channel) {
  // Positions are given in bytes of 16-bit samples, two bytes per channel, so a stereo frame is 4
  // bytes; without a source, a frame is 2.
  return static_cast<std::uint64_t>(channel.source ? channel.source->Channels() : 1) * 2;
}

std::uint64_t CurrentFrame(const Channel& channel) {
  // readCursor counts frames read from the source, and the unplayed part of the mix buffer lies
  // behind it: readCursor 5000, bufferFrames 1024 and phase 24.5 give behind 1000 and frame 4000.
  const auto behind = static_cast<std::int64_t>(channel.bufferFrames) - static_cast<std::int64_t>(channel.phase);
  std::int64_t frame = static_cast<std::int64_t>(channel.readCursor) - std::max<std::int64_t>(behind, 0);
  // For example, readCursor 200, behind 500 and wrapLength 10000 give 9700.
  if (frame < 0) frame += static_cast<std::int64_t>(channel.wrapLength);  // just after a loop wrap
  return static_cast<std::uint64_t>(std::max<std::int64_t>(frame, 0));
}

// A stream about to play has its first frames decoded at once, so that the
// device plays it from its next buffer: a buffer's worth at the channel's
// frequency and the frame after it, which the interpolation of its last frame
// reads. Update() decodes the rest.
void DecodeFirstFrames(Channel& channel) {
  // Only a playing stream whose ring is empty; a stream that already has frames waiting is left to
  // Update.
  if (channel.ahead && channel.ahead->Frames() == 0 && channel.state == kActivePlaying) {
    const double rate = detail::PlaybackRate(channel);
    // The source frames one output buffer needs. At a rate twice kOutputRate this is 2 ×
    // kReadFrames plus one; never fewer than kReadFrames are asked for.
    const auto buffer = static_cast<std::size_t>(std::ceil(detail::kReadFrames * rate / kOutputRate)) + 1;
    channel.ahead->Decode(*channel.source, std::max<std::size_t>(buffer, detail::kReadFrames),
                          (channel.flags & kFlagLoop) != 0);
  }
}

// Frames of the channel's source that Update() keeps decoded ahead of it.
std::size_t DecodeAheadFrames(const Channel& channel) {
  const double rate = detail::PlaybackRate(channel);
  // The target scales with the rate, so a channel whose frequency rises needs a larger ring;
  // Reserve is repeated on each play and each Update.
  return static_cast<std::size_t>(rate * detail::kDecodeAheadSeconds) + detail::kReadFrames;
}

// Room for all that Update() decodes ahead at the channel's frequency, made
// on the game's thread, so that neither Update() nor the device's thread
// grows the ring while the stream plays (the device's thread never allocates).
void ReserveDecodeAhead(Channel& channel) {
  if (channel.ahead) channel.ahead->Reserve(DecodeAheadFrames(channel) + detail::kReadFrames);
}

bool FreeChannelLocked(MixerState& state, Handle handle, ChannelKind kind) {
  auto it = state.channels.find(handle);
  // A handle of another kind is left alone, so each free function frees only its own kinds.
  if (it == state.channels.end() || it->second->kind != kind) return false;
  state.channels.erase(it);
  return true;
}

}  // namespace

bool Init(int device, int frequency, std::uint32_t flags) {
  MixerState& state = detail::State();
  {
    MixerLock lock(state);
    // Refuses a second Init until Free sets device back to -1, and refuses a frequency of 0 or
    // less.
    if (state.device != -1 || frequency <= 0) return false;
  }
  // Device 0 opens no output. The output is opened outside the lock, and the mixer counts as
  // initialised only after it succeeds.
  if (device != 0 && !detail::OpenOutput()) return false;
  MixerLock lock(state);
  // Any other device number is stored as 1, the value Update checks for.
  state.device = device == 0 ? 0 : 1;
  state.initFlags = flags & kInit3D;
  state.paused = false;
  state.deviceDecodes = 0;
  return true;
}

void Free() {
  MixerState& state = detail::State();
  // The output closes before the lock is taken and the channels, samples and fonts are dropped.
  detail::CloseOutput();
  MixerLock lock(state);
  state.channels.clear();
  state.samples.clear();
  state.fonts.clear();
  state.defaultFontPath.clear();
  state.device = -1;
  state.initFlags = 0;
  state.paused = false;
  state.updateThreads = true;
  state.rolloffFactor = 1.0f;
  state.listenerPosition = Vector3{};
  // The listener returns to facing +z with +y up.
  state.listenerFront = Vector3{0.0f, 0.0f, 1.0f};
  state.listenerTop = Vector3{0.0f, 1.0f, 0.0f};
}

int GetDevice() {
  MixerState& state = detail::State();
  MixerLock lock(state);
  return state.device;
}

std::uint32_t GetInitFlags() {
  MixerState& state = detail::State();
  MixerLock lock(state);
  return state.initFlags;
}

void SetUpdateThreads(bool on) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  state.updateThreads = on;
}

bool SetConfig(int option, int value) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  // Values are clamped to 0..10000, so -5 stores 0 and 12000 stores 10000; an unknown option
  // stores nothing and returns false.
  const int clamped = value < 0 ? 0 : (value > 10000 ? 10000 : value);
  switch (option) {
    case kConfigGlobalSampleVolume: state.sampleVolume = clamped; return true;
    case kConfigGlobalStreamVolume: state.streamVolume = clamped; return true;
    case kConfigGlobalMusicVolume: state.musicVolume = clamped; return true;
    default: return false;
  }
}

int GetConfig(int option) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  switch (option) {
    case kConfigGlobalSampleVolume: return state.sampleVolume;
    case kConfigGlobalStreamVolume: return state.streamVolume;
    case kConfigGlobalMusicVolume: return state.musicVolume;
    default: return -1;
  }
}

// Runs the syncs of the ends the device mixed, and decodes each playing
// stream ahead, keeping at most half a second ahead. Each call decodes twice
// the time that passed: the larger of the given time and what the device took
// from the stream since the last call, so that what is decoded ahead grows
// until it covers a loop that stalls that long, however slow the loop and
// whatever time it reports (the game's loop caps its tick).
bool Update(int milliseconds) {
  MixerState& state = detail::State();
  std::vector<std::pair<Handle, std::size_t>> owed;  // frames to decode, by stream
  {
    MixerLock lock(state);
    // Only a mixer with a real output (device 1) decodes ahead, and only for a positive time.
    if (state.device != 1 || milliseconds <= 0) return false;
    detail::DeliverEndSyncs(state);
    for (auto& [handle, channel] : state.channels) {
      if (!channel->ahead) continue;
      // The count is cleared for every stream with a ring, playing or not, so takes from before a
      // stop never raise a later due.
      const std::uint64_t taken = std::exchange(channel->takenSinceUpdate, 0);
      if (channel->state != kActivePlaying) continue;
      const std::size_t target = DecodeAheadFrames(*channel);
      ReserveDecodeAhead(*channel);
      const std::size_t waiting = channel->ahead->Frames();
      if (waiting >= target) continue;
      const double rate = detail::PlaybackRate(*channel);
      // For example, a rate of 44100 and 16 ms give 705.6, truncated to 705, plus one: 706 frames.
      // If the device took 1500 frames since the last call, 3000 are due. Either way, no more than
      // the gap to the target is owed.
      const auto given = static_cast<std::uint64_t>(rate * milliseconds / 1000.0) + 1;
      const std::uint64_t due = std::max(given, 2 * taken);
      owed.emplace_back(handle, static_cast<std::size_t>(std::min<std::uint64_t>(target - waiting, due)));
    }
  }
  // A piece at a time, so that the device never waits for the lock longer than one piece takes.
  for (auto [handle, frames] : owed) {
    // Each piece takes the lock again and looks the channel up again, because it may have been
    // freed or stopped between pieces.
    while (frames > 0) {
      MixerLock lock(state);
      Channel* channel = state.FindChannel(handle);
      if (!channel || !channel->ahead || channel->state != kActivePlaying) break;
      const std::size_t decoded =
          channel->ahead->Decode(*channel->source, std::min<std::size_t>(frames, detail::kReadFrames),
                                 (channel->flags & kFlagLoop) != 0);
      // Nothing decoded means the ring is full, the source ended or the marks ran out; this stream
      // stops for this call.
      if (decoded == 0) break;
      // Decode returns no more than it was asked for; the min only keeps frames from wrapping
      // below zero.
      frames -= std::min(decoded, frames);
    }
  }
  return true;
}

// A paused mixer gives the device nothing to play, so the device rests and
// every channel holds its place until Start().
bool Pause() {
  MixerState& state = detail::State();
  MixerLock lock(state);
  if (state.device == -1) return false;
  state.paused = true;
  return true;
}

bool Start() {
  MixerState& state = detail::State();
  MixerLock lock(state);
  if (state.device == -1) return false;
  state.paused = false;
  return true;
}

// The end syncs of this render are delivered while the lock is still held.
void Render(float* out, int frames) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  detail::RenderLocked(state, out, frames, detail::MixDecoding::kKeepAhead, nullptr);
  detail::DeliverEndSyncs(state);
}

bool OutputResting() {
  MixerState& state = detail::State();
  MixerLock lock(state);
  return state.outputResting;
}

void SetOutputTap(OutputTap tap, void* user) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  state.outputTap = tap;
  state.outputTapUser = user;
}

void UseManualOutput(bool on) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  state.manualOutput = on;
}

void PullOutput(float* out, int frames) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  // Mixes for the device under the lock, for callers that pull output themselves.
  detail::MixForDevice(state, out, frames);
}

std::uint64_t DeviceDecodes() {
  MixerState& state = detail::State();
  MixerLock lock(state);
  return state.deviceDecodes;
}

Handle SampleLoad(const FileRange& range, std::uint32_t maxPlaybacks, std::uint32_t flags) {
  // A limit of zero playbacks means no sample is made.
  if (maxPlaybacks == 0) return 0;
  std::unique_ptr<AudioSource> source = OpenFfmpegSource(range);
  if (!source) return 0;
  // A placed sample must have one channel; the caller down-mixes it.
  if ((flags & kFlag3D) && source->Channels() > 1) return 0;
  auto data = std::make_unique<SampleData>();
  data->channels = source->Channels();
  data->frequency = source->Rate();
  data->maxPlaybacks = maxPlaybacks;
  data->flags = flags;
  // Decodes the whole file in blocks of 4096 frames without the lock; the lock is taken only to
  // store the result.
  std::vector<float> block(4096 * static_cast<std::size_t>(data->channels));
  while (true) {
    const int got = source->Read(block.data(), 4096);
    if (got <= 0) break;
    data->pcm.insert(data->pcm.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got) * data->channels);
  }
  // A file that decodes to nothing gives no sample.
  if (data->pcm.empty()) return 0;
  MixerState& state = detail::State();
  MixerLock lock(state);
  const Handle handle = state.NewHandle();
  state.samples.emplace(handle, std::move(data));
  return handle;
}

Handle SampleCreate(std::uint32_t frames, int frequency, int channels, std::uint32_t maxPlaybacks,
                    std::uint32_t flags) {
  // Refuses empty, rate-less or wider-than-stereo samples and zero playbacks; a 3D sample must be
  // mono.
  if (frames == 0 || frequency <= 0 || channels < 1 || channels > 2 || maxPlaybacks == 0) return 0;
  if ((flags & kFlag3D) && channels > 1) return 0;
  auto data = std::make_unique<SampleData>();
  // The data starts silent until SampleSetData fills it.
  data->pcm.assign(static_cast<std::size_t>(frames) * channels, 0.0f);
  data->frequency = frequency;
  data->channels = channels;
  data->maxPlaybacks = maxPlaybacks;
  data->flags = flags;
  MixerState& state = detail::State();
  MixerLock lock(state);
  const Handle handle = state.NewHandle();
  state.samples.emplace(handle, std::move(data));
  return handle;
}

bool SampleSetData(Handle sample, const std::vector<float>& frames) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  auto it = state.samples.find(sample);
  if (it == state.samples.end()) return Refused(kErrorHandle);
  // One non-finite value refuses the whole call, and nothing is copied.
  if (!std::all_of(frames.begin(), frames.end(), [](float v) { return std::isfinite(v); }))
    return Refused(kErrorIllegalParameter);
  std::vector<float>& pcm = it->second->pcm;
  // Copies up to the sample's length: a shorter input leaves the rest as it was, and a longer one
  // is cut.
  std::copy_n(frames.begin(), std::min(frames.size(), pcm.size()), pcm.begin());
  return Done();
}

bool SampleGetInfo(Handle sample, SampleInfo& info) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  auto it = state.samples.find(sample);
  if (it == state.samples.end()) return false;
  const SampleData& data = *it->second;
  info.frequency = data.frequency;
  info.channels = data.channels;
  info.maxPlaybacks = data.maxPlaybacks;
  info.flags = data.flags;
  // Counted as 16-bit samples: 1000 stereo frames are 2000 values, which is 4000 bytes.
  info.lengthBytes = data.pcm.size() * 2;
  return true;
}

Handle SampleGetChannel(Handle sample, bool onlyNew) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  auto it = state.samples.find(sample);
  if (it == state.samples.end()) return Failed(kErrorHandle);
  // Cleared before the search, so any handle given back leaves kErrorNone.
  lastError = kErrorNone;
  SampleData& data = *it->second;
  // Makes a playback as new: the sample's defaults, no slides or syncs, startedOrder 0, and
  // rewound. It stays stopped until it is played.
  auto fresh = [&](Channel& channel) {
    channel.state = kActiveStopped;
    channel.volume = 1.0f;
    channel.pan = 0.0f;
    channel.frequency = static_cast<float>(data.frequency);
    channel.flags = data.flags;
    channel.slides = {};
    channel.syncs.clear();
    channel.startedOrder = 0;
    RewindChannel(channel);
    return channel.handle;
  };
  // A playback that has been played and has ended is free again.
  for (Handle handle : data.playbacks) {
    Channel* channel = state.FindChannel(handle);
    // A stopped channel is reused only if its startedOrder is non-zero; ChannelPlay sets that
    // value and fresh clears it.
    if (channel && channel->state == kActiveStopped && channel->startedOrder != 0) return fresh(*channel);
  }
  // Below the limit, a new playback channel is made that reads the sample's data from memory.
  if (data.playbacks.size() < data.maxPlaybacks) {
    const Handle handle =
        AddChannel(state, std::make_unique<MemorySource>(&data), ChannelKind::kSamplePlayback, data.flags);
    state.FindChannel(handle)->sample = sample;
    // Its handle joins the sample's playbacks, which are counted against maxPlaybacks.
    data.playbacks.push_back(handle);
    return handle;
  }
  if (onlyNew) return Failed(kErrorNoChannel);
  Channel* chosen = nullptr;
  // The highest score is replaced. With lowest, the quietest wins (-0.2 beats -0.8); with longest,
  // the earliest started; with distance, the one farthest from the listener.
  auto score = [&](const Channel& channel) -> double {
    switch (data.flags & kFlagOverrideMask) {
      case kFlagOverrideLowest: return -channel.volume;
      case kFlagOverrideLongest: return -static_cast<double>(channel.startedOrder);
      case kFlagOverrideDistance: {
        const Vector3 d{channel.position.x - state.listenerPosition.x, channel.position.y - state.listenerPosition.y,
                        channel.position.z - state.listenerPosition.z};
        return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      }
      default: return 0.0;
    }
  };
  // Without an override flag, every playback is kept.
  if ((data.flags & kFlagOverrideMask) == 0) return Failed(kErrorNoChannel);
  for (Handle handle : data.playbacks) {
    Channel* channel = state.FindChannel(handle);
    // On a tie, the earlier playback in the list is kept.
    if (channel && (!chosen || score(*channel) > score(*chosen))) chosen = channel;
  }
  return chosen ? fresh(*chosen) : Failed(kErrorNoChannel);
}

// The last error of the calling thread only.
int ErrorGetCode() { return lastError; }

bool SampleStop(Handle sample) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  auto it = state.samples.find(sample);
  if (it == state.samples.end()) return false;
  for (Handle handle : it->second->playbacks) {
    // The channels stay allocated; played ones stopped here can be handed out again by
    // SampleGetChannel.
    if (Channel* channel = state.FindChannel(handle)) channel->state = kActiveStopped;
  }
  return true;
}

bool SampleFree(Handle sample) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  auto it = state.samples.find(sample);
  if (it == state.samples.end()) return false;
  // Playback channels are erased first, so no memory source is left pointing into the freed data.
  for (Handle handle : it->second->playbacks) state.channels.erase(handle);
  state.samples.erase(it);
  return true;
}

Handle StreamCreateFile(const FileRange& range, std::uint32_t flags) {
  // Opened outside the lock; a failed open gives handle 0 through AddChannel.
  std::unique_ptr<AudioSource> source = OpenFfmpegSource(range);
  MixerState& state = detail::State();
  MixerLock lock(state);
  return AddChannel(state, std::move(source), ChannelKind::kStream, flags);
}

Handle MusicLoad(const FileRange& range, std::uint32_t flags, int frequency) {
  if (frequency <= 0) return 0;
  std::unique_ptr<AudioSource> source = OpenModSource(range, frequency);
  MixerState& state = detail::State();
  MixerLock lock(state);
  return AddChannel(state, std::move(source), ChannelKind::kMusic, flags);
}

Handle MidiStreamCreateFile(const FileRange& range, std::uint32_t flags, int frequency) {
  if (frequency <= 0) return 0;
  MixerState& state = detail::State();
  std::string font;
  {
    // The font path is copied under the lock, and the MIDI source is opened without it.
    MixerLock lock(state);
    font = state.defaultFontPath;
  }
  std::unique_ptr<AudioSource> source = OpenMidiSource(range, frequency, font);
  MixerLock lock(state);
  return AddChannel(state, std::move(source), ChannelKind::kMidi, flags);
}

Handle StreamCreatePush(int frequency, int channels) {
  if (frequency <= 0 || channels < 1 || channels > 2) return 0;
  MixerState& state = detail::State();
  MixerLock lock(state);
  return AddChannel(state, std::make_unique<PushSource>(frequency, channels), ChannelKind::kPush, 0);
}

bool StreamPutData(Handle stream, const std::int16_t* samples, std::size_t frames) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  Channel* channel = state.FindChannel(stream);
  if (!channel || channel->kind != ChannelKind::kPush) return false;
  // The kind check makes this cast match the source StreamCreatePush made.
  static_cast<PushSource*>(channel->source.get())->Put(samples, frames);
  return true;
}

bool StreamFree(Handle stream) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  // Tries each kind this call frees; music and sample playbacks are not freed here.
  return FreeChannelLocked(state, stream, ChannelKind::kStream) || FreeChannelLocked(state, stream, ChannelKind::kMidi) ||
         FreeChannelLocked(state, stream, ChannelKind::kPush);
}

bool MusicFree(Handle music) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  return FreeChannelLocked(state, music, ChannelKind::kMusic);
}

std::vector<float> DecodeDownmixMono(Handle stream, std::uint64_t maxBytes) {
  MixerState& state = detail::State();
  // A unique_lock, so the lock can be released part way through.
  std::unique_lock<std::mutex> lock(state.mutex);
  std::vector<float> mono;
  Channel* channel = state.FindChannel(stream);
  // An unknown handle, or a channel without a source, gives an empty result.
  if (!channel || !channel->source) return mono;
  // A decoding stream is never mixed and its flag never changes: decode it
  // without holding up the output for the whole file.
  if (channel->flags & kFlagDecode) lock.unlock();
  const int channels = channel->source->Channels();
  // maxBytes is measured in 16-bit source frames, but one float is returned per frame, so stereo
  // with 40000 bytes gives at most 10000 values.
  const std::uint64_t maxFrames = maxBytes / (2 * static_cast<std::uint64_t>(channels));
  std::vector<float> block(4096 * static_cast<std::size_t>(channels));
  while (mono.size() < maxFrames) {
    const int want = static_cast<int>(std::min<std::uint64_t>(4096, maxFrames - mono.size()));
    // Reads from the channel's own source, so its position moves on; the result ends at the
    // source's end or at maxBytes.
    const int got = channel->source->Read(block.data(), want);
    if (got <= 0) break;
    for (int i = 0; i < got; ++i) {
      float sum = 0.0f;
      // The mean of the channels: left 0.5 and right -0.1 give 0.2.
      for (int c = 0; c < channels; ++c) sum += block[static_cast<std::size_t>(i * channels + c)];
      mono.push_back(sum / static_cast<float>(channels));
    }
  }
  return mono;
}

Handle MidiFontInit(const std::string& path) {
  // Only checks that the file opens; the font itself is read when a MIDI stream is created with it
  // as the default.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return 0;
  std::fclose(file);
  MixerState& state = detail::State();
  MixerLock lock(state);
  const Handle handle = state.NewHandle();
  // Each call gives a new handle, even for a path already stored.
  state.fonts.emplace(handle, path);
  return handle;
}

bool MidiFontFree(Handle font) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  return state.fonts.erase(font) > 0;
}

bool MidiStreamSetFonts(Handle stream, Handle font) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  auto it = state.fonts.find(font);
  if (stream != 0 || it == state.fonts.end()) return false;  // only the default is kept
  // MIDI streams created later open with this font; streams already made keep theirs.
  state.defaultFontPath = it->second;
  return true;
}

bool ChannelPlay(Handle handle, bool restart) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  Channel* channel = state.FindChannel(handle);
  if (!channel || (channel->flags & kFlagDecode)) return false;
  // An ended stream rewinds before it plays again; a failed rewind leaves it as it was and returns
  // false.
  if (restart || channel->sourceEnded) {
    if (!RewindChannel(*channel)) return false;
  }
  channel->state = kActivePlaying;
  // Each play takes a new order, which the longest-playing override compares.
  channel->startedOrder = state.nextOrder++;
  // Room is made on this thread before the first frames are decoded into it.
  ReserveDecodeAhead(*channel);
  DecodeFirstFrames(*channel);
  return true;
}

bool ChannelStop(Handle handle) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  Channel* channel = state.FindChannel(handle);
  if (!channel) return false;
  // Stopping drops running slides. The source keeps its place, so a later play resumes unless a
  // restart is asked for.
  channel->state = kActiveStopped;
  channel->slides = {};
  if (channel->kind == ChannelKind::kPush) RewindChannel(*channel);  // drops what is queued
  return true;
}

int ChannelIsActive(Handle handle) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  Channel* channel = state.FindChannel(handle);
  if (!channel) return kActiveStopped;
  // A paused mixer reports its playing channels as paused.
  if (channel->state == kActivePlaying && state.paused) return kActivePaused;
  return channel->state;
}

std::uint32_t ChannelFlags(Handle handle, std::uint32_t flags, std::uint32_t mask) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  Channel* channel = state.FindChannel(handle);
  if (!channel) return 0xFFFFFFFFu;
  // Only the loop flag can change, and other bits of flags and mask are ignored; the result is the
  // flags as they now stand.
  mask &= kFlagLoop;
  channel->flags = (channel->flags & ~mask) | (flags & mask);
  return channel->flags;
}

bool ChannelSetAttribute(Handle handle, int attribute, float value) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  Channel* channel = state.FindChannel(handle);
  if (const int error = AttributeError(channel, attribute, value); error != kErrorNone) return Refused(error);
  // Setting a value cancels its slide; slides are indexed by attribute minus one, frequency first.
  channel->slides[static_cast<std::size_t>(attribute - 1)].active = false;
  switch (attribute) {
    case kAttribFrequency:
      // 0 restores the source's own rate.
      channel->frequency = value == 0.0f && channel->source ? static_cast<float>(channel->source->Rate()) : value;
      break;
    // A negative volume becomes 0, and pan is clamped to -1..1.
    case kAttribVolume: channel->volume = std::max(value, 0.0f); break;
    default: channel->pan = std::clamp(value, -1.0f, 1.0f); break;
  }
  return Done();
}

bool ChannelGetAttribute(Handle handle, int attribute, float& value) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  Channel* channel = state.FindChannel(handle);
  if (!channel) return false;
  switch (attribute) {
    case kAttribFrequency: value = channel->frequency; return true;
    case kAttribVolume: value = channel->volume; return true;
    case kAttribPan: value = channel->pan; return true;
    // An unknown attribute returns false and leaves value unchanged.
    default: return false;
  }
}

bool ChannelSlideAttribute(Handle handle, int attribute, float value, int milliseconds) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  Channel* channel = state.FindChannel(handle);
  if (const int error = AttributeError(channel, attribute, value); error != kErrorNone) return Refused(error);
  detail::Slide& slide = channel->slides[static_cast<std::size_t>(attribute - 1)];
  slide.active = true;
  // The slide starts from the current value, whatever slide was running.
  slide.from = attribute == kAttribFrequency ? channel->frequency
               : attribute == kAttribVolume  ? channel->volume
                                             : channel->pan;
  slide.to = value;
  slide.elapsed = 0.0;
  // A negative time is taken as 0.
  slide.duration = std::max(milliseconds, 0) / 1000.0;
  return Done();
}

bool ChannelIsSliding(Handle handle, int attribute) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  Channel* channel = state.FindChannel(handle);
  if (!channel || attribute < kAttribFrequency || attribute > kAttribPan) return false;
  return channel->slides[static_cast<std::size_t>(attribute - 1)].active;
}

bool ChannelGetInfo(Handle handle, ChannelInfo& info) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  Channel* channel = state.FindChannel(handle);
  if (!channel || !channel->source) {
    // Unlike the plain getters, this one sets the thread's error code.
    lastError = kErrorHandle;
    return false;
  }
  lastError = kErrorNone;
  info.frequency = channel->source->Rate();
  info.channels = channel->source->Channels();
  info.flags = channel->flags;
  return true;
}

std::uint64_t ChannelGetPosition(Handle handle) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  Channel* channel = state.FindChannel(handle);
  if (!channel) return kBadPosition;
  return CurrentFrame(*channel) * BytesPerFrame(*channel);
}

bool ChannelSetPosition(Handle handle, std::uint64_t bytes) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  Channel* channel = state.FindChannel(handle);
  if (!channel || !channel->source) return false;
  // Bytes round down to whole frames, so 10 bytes of stereo are frame 2.
  const std::uint64_t frame = bytes / BytesPerFrame(*channel);
  if (!channel->source->Seek(frame)) return false;
  // A refused seek leaves the channel untouched. After a seek, playback state is cleared and
  // readCursor is set, so the position reads back the asked frame.
  ResetPlayback(*channel);
  channel->readCursor = frame;
  DecodeFirstFrames(*channel);
  return true;
}

std::uint64_t ChannelGetLength(Handle handle) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  Channel* channel = state.FindChannel(handle);
  if (!channel || !channel->source) return kBadPosition;
  // Sources that do not know their length give 0, as the MIDI and push sources do.
  return channel->source->LengthFrames() * BytesPerFrame(*channel);
}

double ChannelBytes2Seconds(Handle handle, std::uint64_t bytes) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  Channel* channel = state.FindChannel(handle);
  if (!channel || !channel->source) return -1.0;
  // Truncates to whole frames and divides by the source's rate, not the channel's frequency:
  // 176400 stereo bytes at 44100 Hz are 1.0 s.
  return static_cast<double>(bytes / BytesPerFrame(*channel)) / channel->source->Rate();
}

std::uint64_t ChannelSeconds2Bytes(Handle handle, double seconds) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  Channel* channel = state.FindChannel(handle);
  if (!channel || !channel->source) {
    lastError = kErrorHandle;
    return kBadPosition;
  }
  // Also refuses NaN (no comparison holds) and infinities (beyond any frame count).
  const double frames = std::floor(seconds * channel->source->Rate());
  // The bound stays below 2^53, where a double holds every whole number exactly, and four bytes a
  // frame still fit in 64 bits.
  if (!(seconds >= 0.0) || !(frames < 9.0e15)) {
    lastError = kErrorIllegalParameter;
    return kBadPosition;
  }
  lastError = kErrorNone;
  return static_cast<std::uint64_t>(frames) * BytesPerFrame(*channel);
}

bool ChannelSet3DAttributes(Handle handle, const Channel3DAttributes& attributes) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  Channel* channel = state.FindChannel(handle);
  if (!channel) return Refused(kErrorHandle);
  // The distances and the outside volume must be finite; the rest is stored as given.
  if (!std::isfinite(attributes.minDistance) || !std::isfinite(attributes.maxDistance) ||
      !std::isfinite(attributes.outsideVolume))
    return Refused(kErrorIllegalParameter);
  channel->attributes3D = attributes;
  return Done();
}

bool ChannelGet3DAttributes(Handle handle, Channel3DAttributes& attributes) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  Channel* channel = state.FindChannel(handle);
  if (!channel) return false;
  attributes = channel->attributes3D;
  return true;
}

bool ChannelSet3DPosition(Handle handle, const Vector3& position, const Vector3& orientation,
                          const Vector3& velocity) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  Channel* channel = state.FindChannel(handle);
  if (!channel) return Refused(kErrorHandle);
  // All three vectors must be finite, or nothing is stored.
  if (!Finite(position) || !Finite(orientation) || !Finite(velocity)) return Refused(kErrorIllegalParameter);
  channel->position = position;
  channel->orientation = orientation;
  channel->velocity = velocity;
  return Done();
}

bool ChannelGet3DPosition(Handle handle, Vector3& position, Vector3& orientation, Vector3& velocity) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  Channel* channel = state.FindChannel(handle);
  if (!channel) return false;
  position = channel->position;
  orientation = channel->orientation;
  velocity = channel->velocity;
  return true;
}

Handle ChannelSetSync(Handle handle, std::uint32_t type, std::uint64_t /*parameter*/, SyncProc proc, void* user) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  Channel* channel = state.FindChannel(handle);
  // The parameter is ignored; the channel's end count at this moment is stored in the sync.
  if (!channel || !proc || (type & ~kSyncOnce) != kSyncEnd) return 0;  // only end syncs are offered
  // The sync handle comes from the same counter as channel and sample handles.
  const Handle sync = state.NewHandle();
  channel->syncs.push_back(detail::Sync{sync, type, proc, user, channel->endCount});
  return sync;
}

bool ChannelRemoveSync(Handle handle, Handle sync) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  Channel* channel = state.FindChannel(handle);
  if (!channel) return false;
  const auto before = channel->syncs.size();
  std::erase_if(channel->syncs, [&](const detail::Sync& s) { return s.handle == sync; });
  // True only if a sync with that handle was removed.
  return channel->syncs.size() != before;
}

bool Set3DFactors(float distance, float rolloff, float doppler) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  // Both listener calls need the 3D flag given to Init.
  if (!(state.initFlags & kInit3D)) return Refused(kErrorNo3D);
  if (!std::isfinite(distance) || !std::isfinite(rolloff) || !std::isfinite(doppler))
    return Refused(kErrorIllegalParameter);
  if (rolloff >= 0.0f) state.rolloffFactor = rolloff;  // a negative factor leaves it as it is
  return Done();
}

bool Set3DPosition(const Vector3& position, const Vector3& velocity, const Vector3& front, const Vector3& top) {
  MixerState& state = detail::State();
  MixerLock lock(state);
  if (!(state.initFlags & kInit3D)) return Refused(kErrorNo3D);
  if (!Finite(position) || !Finite(velocity) || !Finite(front) || !Finite(top))
    return Refused(kErrorIllegalParameter);
  state.listenerPosition = position;
  state.listenerFront = front;
  state.listenerTop = top;
  return Done();
}

}  // namespace kiv::audio
