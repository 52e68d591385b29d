// The output's timing on a simulated clock: the mixer's manual output stands
// for the device, taking a buffer of 1,024 frames at the start of each of its
// periods, and the game loop of the player's own mode (update threads off)
// calls Update with twice the elapsed time every 16 ms, then acts. A sound is
// heard from the device's next buffer and stops as soon, a loop that stalls
// leaves every kind of sound playing without a gap, and end syncs run on the
// thread that calls Update. Nothing is timed on the real clock, so a busy
// machine gives the same result; bench/audio/audio_latency_bench and
// audio_stall_bench measure the real device.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/mixer.h"
#include "support/simulated_output.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"

namespace kiv::audio {
namespace {

using test::SimulatedOutput;
using std::chrono::milliseconds;

constexpr char kSoundFont[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";

class OutputTiming : public ::testing::Test {
 protected:
  void SetUp() override {
    UseManualOutput(true);
    ASSERT_TRUE(Init(-1, kOutputRate, 0));
    ASSERT_EQ(GetDevice(), 1);
    SetUpdateThreads(false);
  }
  void TearDown() override {
    Free();
    UseManualOutput(false);  // the other suites of this program use the real device
  }

  FileRange Store(const ByteList& sound) {
    const std::string path = dir_.File("sound" + std::to_string(++files_));
    test::WriteTestFile(path, sound);
    return FileRange{path, 0, sound.size()};
  }

  test::TempDir dir_;
  int files_ = 0;
};

// Whether the frame holds the probe sound: a value beyond 0.25, far above a quiet music.
bool Loud(const std::vector<float>& heard, std::int64_t frame) {
  const auto at = static_cast<std::size_t>(2 * frame);
  return std::fabs(heard[at]) > 0.25f || std::fabs(heard[at + 1]) > 0.25f;
}

// The first frame from `from` on that is loud (or quiet); the end of what was heard if none.
std::int64_t FirstFrame(const SimulatedOutput& output, std::int64_t from, bool loud) {
  std::int64_t frame = from;
  while (frame < output.FramesHeard() && Loud(output.Heard(), frame) != loud) ++frame;
  return frame;
}

// A sound played is heard from the first frame of the device's next buffer,
// and one stopped is gone from it, at every phase of the device's period:
// at most a period (1,024 frames, 23 ms) after the call, in the player's own
// mode and with the update threads on, with a quiet looping stream playing
// throughout as a game's music does.
TEST_F(OutputTiming, ASoundIsHeardAndStopsFromTheDevicesNextBuffer) {
  const Handle music = StreamCreateFile(
      Store(test::MakeToneWav(test::ToneSpec{.frequency = 220, .seconds = 2, .amplitude = 0.05})), kFlagLoop);
  ASSERT_NE(music, 0u);
  const Handle sample = SampleCreate(kOutputRate, kOutputRate, 1, 1, 0);
  ASSERT_TRUE(SampleSetData(sample, std::vector<float>(kOutputRate, 0.5f)));
  const Handle channel = SampleGetChannel(sample, false);
  for (const bool threads : {false, true}) {
    SCOPED_TRACE(threads ? "update threads on" : "the player's own mode");
    SetUpdateThreads(threads);
    SimulatedOutput output({.playerMode = !threads});
    ASSERT_TRUE(ChannelPlay(music, true));
    output.IterateFor(milliseconds(300));
    std::set<std::int64_t> phases;  // frames from a call to the device's next buffer
    for (int play = 0; play < 12; ++play) {
      SCOPED_TRACE(play);
      // Waits of 5 to 10 iterations put the calls at every phase of the device's period.
      for (int i = 0; i < 5 + play % 6; ++i) output.Iterate();
      // The play and the stop are made as a script makes them: after the iteration's Update.
      std::int64_t played = 0;
      std::int64_t nextAfterPlay = 0;
      output.Iterate(milliseconds(16), [&] {
        played = output.FrameNow();
        nextAfterPlay = output.NextBufferFrame();
        ASSERT_TRUE(ChannelPlay(channel, true));
      });
      for (int i = 0; i < 5; ++i) output.Iterate();
      std::int64_t nextAfterStop = 0;
      output.Iterate(milliseconds(16), [&] {
        nextAfterStop = output.NextBufferFrame();
        ASSERT_TRUE(ChannelStop(channel));
      });
      for (int i = 0; i < 3; ++i) output.Iterate();

      EXPECT_LT(nextAfterPlay - played, SimulatedOutput::kPeriodFrames);
      phases.insert(nextAfterPlay - played);
      EXPECT_EQ(FirstFrame(output, played, true), nextAfterPlay) << "heard late";
      EXPECT_EQ(FirstFrame(output, nextAfterPlay, false), nextAfterStop) << "stopped early or late";
      EXPECT_EQ(FirstFrame(output, nextAfterStop, true), output.FramesHeard()) << "heard after it stopped";
    }
    EXPECT_GE(phases.size(), 8u) << "the calls fell on few phases of the period";
    ASSERT_TRUE(ChannelStop(music));
  }
}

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
    const Handle channel = c.open();
    ASSERT_NE(channel, 0u);
    SimulatedOutput output;
    ASSERT_TRUE(ChannelPlay(channel, true));
    output.IterateFor(milliseconds(900));
    output.Iterate(milliseconds(16), [&] { output.Stall(milliseconds(450)); });
    output.IterateFor(milliseconds(1200));
    EXPECT_EQ(ChannelIsActive(channel), kActivePlaying);
    Free();

    const std::vector<float>& heard = output.Heard();
    const std::size_t first = FirstSounding(heard);
    const std::size_t firstExpected = FirstSounding(expected);
    ASSERT_LT(firstExpected, expected.size());
    ASSERT_LE(first, heard.size());
    ASSERT_GE(heard.size() - first, static_cast<std::size_t>(kCompared) * 2) << "the device fell behind";
    for (std::size_t i = 0; i < static_cast<std::size_t>(kCompared) * 2; ++i) {
      ASSERT_EQ(heard[first + i], expected[firstExpected + i]) << "frame " << i / 2;
    }
  }
  ASSERT_TRUE(Init(-1, kOutputRate, 0));
}

struct SyncSeen {
  int fired = 0;
  std::thread::id thread;
  static void Proc(Handle, Handle, std::uint32_t, void* user) {
    auto& seen = *static_cast<SyncSeen*>(user);
    seen.thread = std::this_thread::get_id();
    ++seen.fired;
  }
};

// A short stream ends on the device, whose buffers a thread of its own takes.
// With update threads off its end sync waits for the game's next Update and
// runs on the game's thread; with them on it runs by itself on the device's
// thread, as the device takes the buffer where the stream ends.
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
    std::thread::id deviceThread;
    std::thread device([&] {
      deviceThread = std::this_thread::get_id();
      SimulatedOutput output({.playerMode = false});
      output.Advance(milliseconds(100));  // four buffers, the stream's 20 ms in the first
    });
    device.join();
    ASSERT_EQ(ChannelIsActive(stream), kActiveStopped);
    if (threads) {
      EXPECT_EQ(seen.fired, 1);
      EXPECT_EQ(seen.thread, deviceThread);
    } else {
      EXPECT_EQ(seen.fired, 0) << "ran before the game's Update";
      ASSERT_TRUE(Update(32));
      EXPECT_EQ(seen.fired, 1);
      EXPECT_EQ(seen.thread, std::this_thread::get_id());
    }
    ASSERT_TRUE(Update(32));
    EXPECT_EQ(seen.fired, 1) << "a one-time sync ran again";
    StreamFree(stream);
  }
}

}  // namespace
}  // namespace kiv::audio
