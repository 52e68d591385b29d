// How late a sound is heard through the real output (SDL's dummy device), as
// a player hears it. A tap on the device's buffers stamps the first buffer
// given to the device that holds a played sound, and after the sound is
// stopped the first buffer without it. A quiet looping stream plays
// throughout, as a game's music does. In the player's own mode (update threads
// off) the loop calls Update with twice the elapsed time every 16 ms; beside it
// the same plays with the update threads on. Counters: start and stop latency
// in ms, min / median / max of 20 plays.
//
// A second benchmark times the play call that wakes the resting device (the
// output asleep while nothing plays), in microseconds, min / median / max of
// 60 plays.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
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
using Probe = bench::OutputLatencyProbe;
using bench::Report;
using bench::Summarise;

constexpr int kPlays = 20;

// range(0): 1 for the player's own mode (update threads off), 0 for the update threads on.
void BM_StartAndStopLatency(benchmark::State& state) {
  const bool playerMode = state.range(0) == 1;
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (!audio::Init(-1, audio::kOutputRate, 0)) {
    state.SkipWithError("no output device");
    return;
  }
  audio::SetUpdateThreads(!playerMode);
  Probe probe;
  audio::SetOutputTap(&Probe::Tap, &probe);
  const std::string music = bench::WriteSound(
      "kiv_bench_latency_music.wav",
      test::MakeToneWav(test::ToneSpec{.frequency = 220, .seconds = 4, .channels = 2, .amplitude = 0.05}));
  const audio::Handle stream = audio::StreamCreateFile(audio::FileRange{music, 0, 0}, audio::kFlagLoop);
  const audio::Handle sample = audio::SampleCreate(2 * audio::kOutputRate, audio::kOutputRate, 1, 1, 0);
  audio::SampleSetData(sample, std::vector<float>(2 * audio::kOutputRate, 0.5f));
  const audio::Handle channel = audio::SampleGetChannel(sample, false);

  std::vector<double> starts;
  std::vector<double> stops;
  bool failed = false;
  for (auto _ : state) {
    starts.clear();
    stops.clear();
    GameLoop loop(playerMode);
    audio::ChannelPlay(stream, true);
    for (int i = 0; i < 30; ++i) loop.Iterate();  // the music settles in
    unsigned seed = 12345;
    for (int play = 0; play < kPlays && !failed; ++play) {
      // A varying wait, so that plays fall on every phase of the device's period.
      seed = seed * 1103515245u + 12345u;
      for (unsigned i = 0; i < 6 + (seed >> 16) % 7; ++i) loop.Iterate();
      probe.Arm(true);
      const Clock::time_point played = Clock::now();
      audio::ChannelPlay(channel, true);
      if (!loop.IterateUntil([&] { return probe.Done(); }, std::chrono::seconds(2))) failed = true;
      starts.push_back(probe.MillisecondsSince(played));
      for (int i = 0; i < 10; ++i) loop.Iterate();
      probe.Arm(false);
      const Clock::time_point stopped = Clock::now();
      audio::ChannelStop(channel);
      if (!loop.IterateUntil([&] { return probe.Done(); }, std::chrono::seconds(2))) failed = true;
      stops.push_back(probe.MillisecondsSince(stopped));
    }
    audio::ChannelStop(stream);
  }
  audio::SetOutputTap(nullptr, nullptr);
  audio::Free();
  if (failed) {
    state.SkipWithError("the probe missed a start or a stop");
    return;
  }
  const std::string mode = playerMode ? "the player's own mode" : "update threads on";
  Report(state, "start_ms", "start latency, " + mode, Summarise(starts), "ms");
  Report(state, "stop_ms", "stop latency, " + mode, Summarise(stops), "ms");
}
BENCHMARK(BM_StartAndStopLatency)->ArgName("player_mode")->Arg(1)->Arg(0)->Iterations(1)->UseRealTime();

// The play call that wakes the resting device: a short sound, played once the
// device rests after the last one.
void BM_PlayWakingTheResting(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (!audio::Init(-1, audio::kOutputRate, 0)) {
    state.SkipWithError("no output device");
    return;
  }
  const audio::Handle sample = audio::SampleCreate(2048, audio::kOutputRate, 1, 1, 0);
  audio::SampleSetData(sample, std::vector<float>(2048, 0.5f));
  const audio::Handle channel = audio::SampleGetChannel(sample, false);
  std::vector<double> calls;
  bool failed = false;
  for (auto _ : state) {
    for (int play = 0; play < 60 && !failed; ++play) {
      const auto deadline = Clock::now() + std::chrono::seconds(2);
      while (!audio::OutputResting() && !failed) {
        failed = Clock::now() > deadline;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      const Clock::time_point start = Clock::now();
      audio::ChannelPlay(channel, true);
      calls.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
  }
  audio::Free();
  if (failed) {
    state.SkipWithError("the device never rested");
    return;
  }
  Report(state, "call_us", "a play call that wakes the resting device", Summarise(calls), "us");
}
BENCHMARK(BM_PlayWakingTheResting)->Iterations(1)->UseRealTime();

}  // namespace

// Google Benchmark's own main: no warm-up run, since each run measures the
// whole scene once and prints its figures.
BENCHMARK_MAIN();
