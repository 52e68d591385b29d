// Mixing 32 playing channels (30 sample playbacks, a WAV stream and a MOD)
// for 10 seconds of audio: through Render, and as the device takes it in the
// player's own mode (update threads off, the game's loop calling Update 60
// times a second with its capped tick). The counter gives CPU milliseconds per
// second of audio.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "audio_bench_files.h"
#include "platform/audio/mixer.h"
#include "support/sound_fixtures.h"

namespace {

using namespace kiv;

// The 32 channels, playing.
void Play32Channels() {
  const std::string effect = bench::WriteSound("kiv_bench_effect.wav",
                                        test::MakeToneWav(test::ToneSpec{.frequency = 330, .seconds = 0.7, .rate = 22050}));
  const std::string music = bench::WriteSound("kiv_bench_music.wav",
                                       test::MakeToneWav(test::ToneSpec{.frequency = 220, .seconds = 4, .channels = 2}));
  const std::string mod = bench::WriteSound("kiv_bench_music.mod", test::MakeTinyMod());
  audio::Set3DPosition({0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0});
  const audio::Handle sample = audio::SampleLoad(audio::FileRange{effect, 0, 0}, 30, audio::kFlag3D | audio::kFlagLoop);
  for (int i = 0; i < 30; ++i) {
    const audio::Handle channel = audio::SampleGetChannel(sample, false);
    audio::ChannelSet3DPosition(channel, {static_cast<float>(i * 10 - 150), 0, 50}, {0, 0, 0}, {0, 0, 0});
    audio::ChannelSetAttribute(channel, audio::kAttribFrequency, 22050.0f * (1.0f + i * 0.01f));
    audio::ChannelSetAttribute(channel, audio::kAttribVolume, 0.05f);
    audio::ChannelPlay(channel, true);
  }
  const audio::Handle stream = audio::StreamCreateFile(audio::FileRange{music, 0, 0}, audio::kFlagLoop);
  const audio::Handle tracker = audio::MusicLoad(audio::FileRange{mod, 0, 0}, audio::kFlagLoop, audio::kOutputRate);
  audio::ChannelPlay(stream, true);
  audio::ChannelPlay(tracker, true);
  audio::ChannelSlideAttribute(stream, audio::kAttribVolume, 0.2f, 5000);
}

void BM_Mix32Channels(benchmark::State& state) {
  audio::Init(0, audio::kOutputRate, audio::kInit3D);
  Play32Channels();
  constexpr int kFrames = 1024;
  std::vector<float> out(kFrames * 2);
  for (auto _ : state) {
    for (int done = 0; done < 10 * audio::kOutputRate; done += kFrames) {
      audio::Render(out.data(), kFrames);
      benchmark::DoNotOptimize(out.data());
    }
  }
  // Inverted rate: CPU seconds per unit; the unit is a thousandth of the seconds of audio mixed.
  state.counters["ms_cpu_per_s_audio"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 10.0 / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  audio::Free();
}
BENCHMARK(BM_Mix32Channels)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The device's buffers pulled by hand as the device takes them, the game's
// loop updating every 735 frames (60 times a second) with twice its tick
// capped at 16 ms. The result must sound: a stream that ran dry would be
// cheaper and wrong.
void BM_Mix32ChannelsPlayerMode(benchmark::State& state) {
  audio::UseManualOutput(true);
  audio::Init(-1, audio::kOutputRate, audio::kInit3D);
  audio::SetUpdateThreads(false);
  Play32Channels();

  constexpr int kFrames = 1024;
  constexpr int kFramesPerTick = audio::kOutputRate / 60;
  std::vector<float> out(kFrames * 2);
  double energy = 0.0;
  for (auto _ : state) {
    for (int done = 0, nextTick = 0; done < 10 * audio::kOutputRate; done += kFrames) {
      for (; nextTick <= done; nextTick += kFramesPerTick) audio::Update(2 * 16);
      audio::PullOutput(out.data(), kFrames);
      benchmark::DoNotOptimize(out.data());
    }
    for (float value : out) energy += static_cast<double>(value) * value;
  }
  if (!(energy > 0.0)) state.SkipWithError("the mix was silent");
  state.counters["ms_cpu_per_s_audio"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 10.0 / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  audio::Free();
  audio::UseManualOutput(false);
}
BENCHMARK(BM_Mix32ChannelsPlayerMode)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
