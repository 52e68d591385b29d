// The output device (SDL's dummy driver) in the player's own mode: update
// threads off, the loop calling Update with twice the elapsed time every
// 16 ms. A sound is heard from the device's next buffer and stops as soon,
// a loop that stalls leaves every kind of sound playing without a gap, and
// end syncs run on the thread that calls Update.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/mixer.h"
#include "support/output_latency_probe.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"

namespace kiv::audio {
namespace {

using Clock = test::LatencyClock;
using GameLoop = test::PlayerAudioLoop;
using Probe = test::OutputLatencyProbe;

constexpr char kSoundFont[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";

class OutputTiming : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Init(-1, kOutputRate, 0));
    ASSERT_EQ(GetDevice(), 1);
    SetUpdateThreads(false);
  }
  void TearDown() override {
    SetOutputTap(nullptr, nullptr);
    Free();
  }

  FileRange Store(const ByteList& sound) {
    const std::string path = dir_.File("sound" + std::to_string(++files_));
    test::WriteTestFile(path, sound);
    return FileRange{path, 0, sound.size()};
  }

  test::TempDir dir_;
  int files_ = 0;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A sound played is in the device's next buffer, one stopped is gone from
// it: within a device period (23 ms) and a loop iteration, with a quiet
// looping stream playing throughout as a game's music does.
TEST_F(OutputTiming, ASoundIsHeardAndStopsWithinAPeriodOfTheCall) {
  Probe probe;
  SetOutputTap(&Probe::Tap, &probe);
  const Handle music = StreamCreateFile(
      Store(test::MakeToneWav(test::ToneSpec{.frequency = 220, .seconds = 2, .amplitude = 0.05})), kFlagLoop);
  ASSERT_NE(music, 0u);
  const Handle sample = SampleCreate(kOutputRate, kOutputRate, 1, 1, 0);
  ASSERT_TRUE(SampleSetData(sample, std::vector<float>(kOutputRate, 0.5f)));
  const Handle channel = SampleGetChannel(sample, false);
  GameLoop loop;
  ASSERT_TRUE(ChannelPlay(music, true));
  loop.IterateFor(std::chrono::milliseconds(300));

  std::vector<double> starts;
  std::vector<double> stops;
  for (int play = 0; play < 12; ++play) {
    SCOPED_TRACE(play);
    // Waits of 5 to 10 iterations put the calls at every phase of the device's period.
    for (int i = 0; i < 5 + play % 6; ++i) loop.Iterate();
    probe.Arm(true);
    const Clock::time_point played = Clock::now();
    ASSERT_TRUE(ChannelPlay(channel, true));
    ASSERT_TRUE(loop.IterateUntil([&] { return probe.Done(); })) << "never heard";
    starts.push_back(probe.MillisecondsSince(played));
    for (int i = 0; i < 6; ++i) loop.Iterate();
    probe.Arm(false);
    const Clock::time_point stopped = Clock::now();
    ASSERT_TRUE(ChannelStop(channel));
    ASSERT_TRUE(loop.IterateUntil([&] { return probe.Done(); })) << "never stopped";
    stops.push_back(probe.MillisecondsSince(stopped));
  }
  EXPECT_LE(Median(starts), 50.0);
  EXPECT_LE(*std::max_element(starts.begin(), starts.end()), 100.0);
  EXPECT_LE(Median(stops), 50.0);
  EXPECT_LE(*std::max_element(stops.begin(), stops.end()), 100.0);
}

// Every buffer the device was given.
struct Tapped {
  std::mutex mutex;
  std::vector<float> values;

  static void Tap(const float* frames, int count, void* user) {
    auto& tapped = *static_cast<Tapped*>(user);
    std::lock_guard<std::mutex> lock(tapped.mutex);
    tapped.values.insert(tapped.values.end(), frames, frames + static_cast<std::ptrdiff_t>(count) * 2);
  }
};

std::size_t FirstSounding(const std::vector<float>& values) {
  return static_cast<std::size_t>(
      std::find_if(values.begin(), values.end(), [](float value) { return value != 0.0f; }) - values.begin());
}

// A loop that stands still for most of half a second (a map prepared or a
// save written with the update threads off) leaves a stream (looping across
// the stall), tracker music, MIDI music and a long sample playing: the
// device is given exactly what the mixer renders for the sound without a
// stall, frame for frame.
TEST_F(OutputTiming, ALoopThatStallsLeavesEverySoundPlayingWithoutAGap) {
  Free();
  struct Case {
    const char* name;
    std::function<Handle()> open;
  };
  const Case cases[] = {
      {"a stream looping every 0.3 s",
       [this] {
         return StreamCreateFile(
             Store(test::MakeToneWav(test::ToneSpec{.frequency = 441, .seconds = 0.3, .channels = 2})), kFlagLoop);
       }},
      {"tracker music", [this] { return MusicLoad(Store(test::MakeTinyMod()), 0, kOutputRate); }},
      {"MIDI music looping",
       [this] {
         MidiStreamSetFonts(0, MidiFontInit(kSoundFont));
         return MidiStreamCreateFile(Store(test::MakeTinyMidi()), kFlagLoop, kOutputRate);
       }},
      {"a long sample",
       [] {
         constexpr std::uint32_t kFrames = 3 * kOutputRate;
         const Handle sample = SampleCreate(kFrames, kOutputRate, 1, 1, 0);
         std::vector<float> ramp(kFrames);
         for (std::uint32_t i = 0; i < kFrames; ++i) ramp[i] = 0.1f + 0.8f * static_cast<float>(i) / kFrames;
         SampleSetData(sample, ramp);
         return SampleGetChannel(sample, false);
       }},
  };
  constexpr int kCompared = 2 * kOutputRate;  // frames: the stall and well beyond
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // What the mixer renders for the sound, without a device.
    ASSERT_TRUE(Init(0, kOutputRate, 0));
    const Handle reference = c.open();
    ASSERT_NE(reference, 0u);
    ASSERT_TRUE(ChannelPlay(reference, true));
    std::vector<float> expected(static_cast<std::size_t>(kCompared / 1024 + 8) * 1024 * 2);
    for (std::size_t done = 0; done < expected.size(); done += 2048) Render(expected.data() + done, 1024);
    Free();

    // What the device is given while the loop runs, stands still for 450 ms and runs again.
    ASSERT_TRUE(Init(-1, kOutputRate, 0));
    SetUpdateThreads(false);
    Tapped tapped;
    SetOutputTap(&Tapped::Tap, &tapped);
    const Handle channel = c.open();
    ASSERT_NE(channel, 0u);
    GameLoop loop;
    ASSERT_TRUE(ChannelPlay(channel, true));
    loop.IterateFor(std::chrono::milliseconds(900));
    loop.Stall(std::chrono::milliseconds(450));
    loop.IterateFor(std::chrono::milliseconds(1200));
    EXPECT_EQ(ChannelIsActive(channel), kActivePlaying);
    SetOutputTap(nullptr, nullptr);
    Free();

    const std::size_t first = FirstSounding(tapped.values);
    const std::size_t firstExpected = FirstSounding(expected);
    ASSERT_LT(firstExpected, expected.size());
    ASSERT_LE(first, tapped.values.size());
    ASSERT_GE(tapped.values.size() - first, static_cast<std::size_t>(kCompared) * 2) << "the device fell behind";
    for (std::size_t i = 0; i < static_cast<std::size_t>(kCompared) * 2; ++i) {
      ASSERT_EQ(tapped.values[first + i], expected[firstExpected + i]) << "frame " << i / 2;
    }
  }
  ASSERT_TRUE(Init(-1, kOutputRate, 0));
}

struct SyncSeen {
  std::atomic<int> fired{0};
  std::thread::id thread;
  static void Proc(Handle, Handle, std::uint32_t, void* user) {
    auto& seen = *static_cast<SyncSeen*>(user);
    seen.thread = std::this_thread::get_id();
    ++seen.fired;
  }
};

// A short stream ends on the device. With update threads off its end sync
// waits for the game's next Update and runs on the game's thread; with them
// on it runs by itself on the device's thread.
TEST_F(OutputTiming, EndSyncsRunOnTheThreadThatUpdates) {
  for (const bool threads : {false, true}) {
    SCOPED_TRACE(threads ? "update threads on" : "update threads off");
    SetUpdateThreads(threads);
    // Shorter than what playing decodes at once, so that it ends without Update.
    const Handle stream = StreamCreateFile(Store(test::MakeToneWav(test::ToneSpec{.seconds = 0.02})), 0);
    ASSERT_NE(stream, 0u);
    SyncSeen seen;
    ASSERT_NE(ChannelSetSync(stream, kSyncEnd | kSyncOnce, 0, &SyncSeen::Proc, &seen), 0u);
    ASSERT_TRUE(ChannelPlay(stream, true));
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (ChannelIsActive(stream) != kActiveStopped && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(ChannelIsActive(stream), kActiveStopped);
    if (threads) {
      while (seen.fired.load() == 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      EXPECT_EQ(seen.fired.load(), 1);
      EXPECT_NE(seen.thread, std::this_thread::get_id());
    } else {
      EXPECT_EQ(seen.fired.load(), 0) << "ran before the game's Update";
      ASSERT_TRUE(Update(32));
      EXPECT_EQ(seen.fired.load(), 1);
      EXPECT_EQ(seen.thread, std::this_thread::get_id());
    }
    ASSERT_TRUE(Update(32));
    EXPECT_EQ(seen.fired.load(), 1) << "a one-time sync ran again";
    StreamFree(stream);
  }
}

}  // namespace
}  // namespace kiv::audio
