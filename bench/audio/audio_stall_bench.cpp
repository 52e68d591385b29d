// The silence a player hears when the game loop stalls (a long script, a save
// written, a map prepared), through the real output (SDL's dummy device) in
// the player's own mode: the loop calls Update with twice the elapsed time
// every 16 ms for half a second, stands still for 0.3, 1 or 3 s, and runs on
// for a second. A tap on the device's buffers times every frame that sounds;
// the figure is the longest time between two of them, in ms, min / median /
// max of 5 runs. The baseline is the same sound over the same span rendered
// without a device, whose own longest silence is printed beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "audio_bench_figures.h"
#include "audio_bench_files.h"
#include "output_latency_probe.h"
#include "platform/audio/mixer.h"
#include "support/sound_fixtures.h"

namespace {

using namespace kiv;
using Clock = bench::LatencyClock;
using GameLoop = bench::PlayerAudioLoop;
using std::chrono::milliseconds;

constexpr std::chrono::duration<double> kFrame{1.0 / audio::kOutputRate};

constexpr int kRuns = 5;
constexpr milliseconds kBefore{500};
constexpr milliseconds kAfter{1000};

// The longest silence heard, on the real clock: each buffer the device is
// given plays from when it is given, a frame every 1/44,100 s, and the
// silence is the longest time between two frames that sound. A device that
// rests (a stream that ran dry, with update threads off) is given no buffers
// meanwhile, so the silence is timed, not counted in frames.
struct SilenceMeter {
  std::mutex mutex;
  bool heard = false;
  Clock::time_point lastSound;
  double longestMs = 0.0;

  static void Tap(const float* frames, int count, void* user) {
    auto& meter = *static_cast<SilenceMeter*>(user);
    const Clock::time_point given = Clock::now();
    std::lock_guard<std::mutex> lock(meter.mutex);
    for (int i = 0; i < count; ++i) {
      if (frames[2 * i] == 0.0f && frames[2 * i + 1] == 0.0f) continue;
      const Clock::time_point at = given + std::chrono::duration_cast<Clock::duration>(kFrame * i);
      if (meter.heard) {
        const double gap = std::chrono::duration<double, std::milli>(at - meter.lastSound - kFrame).count();
        meter.longestMs = std::max(meter.longestMs, gap);
      }
      meter.heard = true;
      meter.lastSound = at;
    }
  }
  // Whether the sound was heard in the last tenth of a second: it came back after the stall.
  bool SoundsNow() {
    std::lock_guard<std::mutex> lock(mutex);
    return heard && Clock::now() - lastSound < milliseconds(100);
  }
  double LongestMs() {
    std::lock_guard<std::mutex> lock(mutex);
    return longestMs;
  }
};

// range(0) of the benchmark: which sound plays through the stall.
const char* const kSoundNames[] = {"a looping WAV stream", "tracker music"};

audio::Handle OpenSound(int kind) {
  if (kind == 0) {
    const std::string path = bench::WriteSound(
        "kiv_bench_stall_stream.wav",
        test::MakeToneWav(test::ToneSpec{.frequency = 441, .seconds = 0.3, .channels = 2}));
    return audio::StreamCreateFile(audio::FileRange{path, 0, 0}, audio::kFlagLoop);
  }
  const std::string path = bench::WriteSound("kiv_bench_stall_music.mod", test::MakeTinyMod());
  return audio::MusicLoad(audio::FileRange{path, 0, 0}, audio::kFlagLoop, audio::kOutputRate);
}

// The longest run of frames silent on both sides, from the first frame that
// sounds on; in ms.
double LongestSilenceMs(const std::vector<float>& values) {
  std::size_t frame = 0;
  const std::size_t frames = values.size() / 2;
  while (frame < frames && values[2 * frame] == 0.0f && values[2 * frame + 1] == 0.0f) ++frame;
  std::size_t longest = 0;
  std::size_t run = 0;
  for (; frame < frames; ++frame) {
    run = values[2 * frame] == 0.0f && values[2 * frame + 1] == 0.0f ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return 1000.0 * static_cast<double>(longest) / audio::kOutputRate;
}

// range(0): the sound (kSoundNames); range(1): the stall in ms.
void BM_SilenceThroughAStall(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const milliseconds stall{state.range(1)};
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::vector<double> silences;
  for (auto _ : state) {
    for (int run = 0; run < kRuns; ++run) {
      if (!audio::Init(-1, audio::kOutputRate, 0)) {
        state.SkipWithError("no output device");
        return;
      }
      audio::SetUpdateThreads(false);
      SilenceMeter meter;
      audio::SetOutputTap(&SilenceMeter::Tap, &meter);
      const audio::Handle sound = OpenSound(kind);
      GameLoop loop;
      const bool played = sound != 0 && audio::ChannelPlay(sound, true);
      loop.IterateFor(kBefore);
      loop.Stall(stall);
      loop.IterateFor(kAfter);
      const bool back = meter.SoundsNow();
      audio::SetOutputTap(nullptr, nullptr);
      audio::Free();
      if (!played || !back) {
        state.SkipWithError("the sound never played, or never came back after the stall");
        return;
      }
      silences.push_back(meter.LongestMs());
    }
  }

  // The baseline: the same span of the same sound, rendered without a device.
  audio::Init(0, audio::kOutputRate, 0);
  const audio::Handle reference = OpenSound(kind);
  audio::ChannelPlay(reference, true);
  const auto span = (kBefore + stall + kAfter).count() * audio::kOutputRate / 1000;
  std::vector<float> rendered(2 * static_cast<std::size_t>(span / 1024) * 1024);
  for (std::size_t done = 0; done < rendered.size(); done += 2048) audio::Render(rendered.data() + done, 1024);
  audio::Free();
  const double ownSilence = LongestSilenceMs(rendered);

  const std::string label = std::string("longest silence through a stall of ") + std::to_string(stall.count()) +
                            " ms, " + kSoundNames[kind];
  bench::Report(state, "silence_ms", label, bench::Summarise(silences), "ms");
  std::printf("  the sound's own longest silence over the same span, without a device: %.1f ms\n", ownSilence);
  state.counters["own_silence_ms"] = ownSilence;
}
BENCHMARK(BM_SilenceThroughAStall)
    ->ArgNames({"sound", "stall_ms"})
    ->ArgsProduct({{0, 1}, {300, 1000, 3000}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Google Benchmark's own main: no warm-up run, since each run measures the
// whole scene once and prints its figures.
BENCHMARK_MAIN();
