// The output device (SDL's dummy driver) rests while nothing plays and wakes
// the moment something does: every kind of sound the mixer renders, a slide,
// a stream with the update threads off, the output started again. What it is given is heard
// through a tap on its buffers. The rest lives in the real device's callback,
// so these tests run on its thread; they assert only what holds however
// busy the machine is (what is heard, in what order, whether the device
// rests), waiting for the device's thread up to 20 s, and every sound that
// must still play when the test looks lasts far longer than the game's
// thread can be kept waiting.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/mixer.h"
#include "support/output_tap_recorder.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"

namespace kiv::audio {
namespace {

using Clock = std::chrono::steady_clock;

// Waits for the device's thread, however loaded the machine: true once `done` holds.
bool Eventually(const std::function<bool()>& done) {
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// A mono sample whose every frame differs, none of them zero.
Handle RampSample(std::uint32_t frames, std::uint32_t flags = 0) {
  const Handle sample = SampleCreate(frames, kOutputRate, 1, 1, flags);
  std::vector<float> ramp(frames);
  for (std::uint32_t i = 0; i < frames; ++i)
    ramp[i] = 0.25f + 0.5f * static_cast<float>(i) / static_cast<float>(frames);
  SampleSetData(sample, ramp);
  return sample;
}

class OutputRest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Init(-1, kOutputRate, 0));
    ASSERT_EQ(GetDevice(), 1);
    SetOutputTap(&test::OutputTapRecorder::Tap, &tapped_);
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

  test::OutputTapRecorder tapped_;
  test::TempDir dir_;
  int files_ = 0;
};

// Idle, the device is given no buffers (at most one of silence each second,
// when its rest runs out); a looping sound keeps it mixing until it stops.
TEST_F(OutputRest, TheDeviceRestsWhileIdleAndRunsWhileASoundPlays) {
  ASSERT_TRUE(Eventually(OutputResting));
  // Each rest lasts a second from the buffer before it, so over any span the
  // buffers number at most its whole seconds rounded up, and one: a bound
  // that a loaded machine, which only gives the device fewer, keeps too.
  const auto start = Clock::now();
  const int before = tapped_.Buffers();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const int idle = tapped_.Buffers() - before;
  const auto elapsed = std::chrono::ceil<std::chrono::seconds>(Clock::now() - start).count();
  EXPECT_LE(idle, elapsed + 1) << "a resting device woke for buffers";

  const Handle channel = SampleGetChannel(RampSample(4410, kFlagLoop), false);
  ASSERT_TRUE(ChannelPlay(channel, true));
  EXPECT_FALSE(OutputResting());
  // Many buffers later (a tenth of a second each loop), still mixing, never resting.
  const int started = tapped_.Buffers();
  ASSERT_TRUE(Eventually([&] { return tapped_.Buffers() >= started + 8; }));
  EXPECT_FALSE(OutputResting());
  EXPECT_EQ(ChannelIsActive(channel), kActivePlaying);
  ASSERT_TRUE(ChannelStop(channel));
  EXPECT_TRUE(Eventually(OutputResting));
}

// Whatever gives the device something to play wakes it at once, as the call
// returns; once that is over it rests again. Each sound lasts seconds, so
// that the device cannot have played it all and rested again before the
// test looks, however late the game's thread runs.
TEST_F(OutputRest, EverySoundTheMixerRendersWakesTheRestingDevice) {
  const Handle sample = RampSample(4410, kFlagLoop);
  const Handle stream = StreamCreateFile(Store(test::MakeToneWav(test::ToneSpec{.seconds = 0.1})), kFlagLoop);
  // Played once to its end, and long enough to be still playing when the test looks.
  const Handle once = StreamCreateFile(Store(test::MakeToneWav(test::ToneSpec{.seconds = 2.0})), 0);
  const Handle music = MusicLoad(Store(test::MakeTinyMod()), 0, kOutputRate);
  const Handle push = StreamCreatePush(22050, 1);
  ASSERT_NE(stream, 0u);
  ASSERT_NE(once, 0u);
  ASSERT_NE(music, 0u);
  ASSERT_NE(push, 0u);
  const std::vector<std::int16_t> speech(10 * 22050, 1000);
  struct Case {
    const char* name;
    std::function<void()> wake;
    std::function<void()> end;  // leaves the device nothing to play
  };
  const Case cases[] = {
      {"a sample's channel", [&] { ChannelPlay(SampleGetChannel(sample, false), true); },
       [&] { SampleStop(sample); }},
      {"a stream", [&] { ChannelPlay(stream, true); }, [&] { ChannelStop(stream); }},
      {"tracker music", [&] { ChannelPlay(music, true); }, [&] { ChannelStop(music); }},
      {"pushed speech",
       [&] {
         StreamPutData(push, speech.data(), speech.size());
         ChannelPlay(push, false);
       },
       [&] { ChannelStop(push); }},
      {"a slide of a stopped channel", [&] { ChannelSlideAttribute(stream, kAttribVolume, 0.5f, 10000); },
       [&] { ChannelSetAttribute(stream, kAttribVolume, 1.0f); }},
      // Past what the play decoded, the device decodes the rest: it neither
      // rests nor waits for an Update that the game's loop would make.
      {"a stream with the update threads off",
       [&] {
         SetUpdateThreads(false);
         ChannelPlay(once, true);
       },
       [&] {
         EXPECT_TRUE(Eventually([&] { return ChannelIsActive(once) == kActiveStopped; }))
             << "the stream waited for Update";
         SetUpdateThreads(true);
       }},
      {"the output started again",
       [&] {
         ChannelPlay(stream, true);
         Pause();
         ASSERT_TRUE(Eventually(OutputResting)) << "paused";
         Start();
       },
       [&] { ChannelStop(stream); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Eventually(OutputResting));
    c.wake();
    EXPECT_FALSE(OutputResting());
    c.end();
  }
  EXPECT_TRUE(Eventually(OutputResting));
}

// A sound started on the resting device is given to it from its first frame,
// in the first buffer that is not silence.
TEST_F(OutputRest, ASoundStartedOnTheRestingDeviceIsHeardFromItsFirstFrame) {
  constexpr std::uint32_t kFrames = 3000;
  const Handle sample = RampSample(kFrames);
  const Handle channel = SampleGetChannel(sample, false);
  ASSERT_TRUE(Eventually(OutputResting));
  tapped_.Take();
  ASSERT_TRUE(ChannelPlay(channel, true));
  ASSERT_TRUE(Eventually([&] { return ChannelIsActive(channel) == kActiveStopped; }));
  const std::vector<float> heard = tapped_.Take();

  std::size_t first = 0;
  while (first < heard.size() && heard[first] == 0.0f) ++first;
  ASSERT_LT(first, heard.size()) << "nothing heard";
  EXPECT_EQ(first % 2048, 0u) << "the sound began inside a buffer";
  // Its frames as they follow, over more than two buffers.
  constexpr std::uint32_t kCompared = 2500;
  ASSERT_GE(heard.size() - first, kCompared * 2);
  for (std::uint32_t i = 0; i < kCompared; ++i) {
    const float expected = 0.25f + 0.5f * static_cast<float>(i) / static_cast<float>(kFrames);
    ASSERT_EQ(heard[first + 2 * i], expected) << "frame " << i;
    ASSERT_EQ(heard[first + 2 * i + 1], expected) << "frame " << i;
  }
}

// Speech is a pushed stream that stays playing between sentences: once it has
// played all it was given the device rests, and the next sentence wakes it
// and is heard whole. A sentence lasts half a second, longer than the game's
// thread is kept from looking on a busy machine.
TEST_F(OutputRest, APushedStreamThatPlayedAllItWasGivenLetsTheDeviceRest) {
  const Handle push = StreamCreatePush(kOutputRate, 1);
  ASSERT_NE(push, 0u);
  const std::vector<std::int16_t> sentence(kOutputRate / 2, 8192);
  for (const char* which : {"the first sentence", "the next sentence"}) {
    SCOPED_TRACE(which);
    ASSERT_TRUE(Eventually(OutputResting));
    tapped_.Take();
    ASSERT_TRUE(StreamPutData(push, sentence.data(), sentence.size()));
    ASSERT_TRUE(ChannelPlay(push, false));
    EXPECT_FALSE(OutputResting());
    ASSERT_TRUE(Eventually(OutputResting)) << "the device mixes an empty stream";
    EXPECT_EQ(ChannelIsActive(push), kActivePlaying);
    const std::vector<float> heard = tapped_.Take();
    const auto sounding =
        std::count_if(heard.begin(), heard.end(), [](float value) { return value != 0.0f; });
    EXPECT_EQ(sounding, 2 * static_cast<std::ptrdiff_t>(sentence.size()));
  }
}

// Paused, the device plays nothing, however long the pause outlasts its
// longest rest: the sound goes on where it stood after Start() and is heard whole.
TEST_F(OutputRest, APausedDevicePlaysNothingAndTheSoundGoesOnAfterStart) {
  const auto sounding = [](const std::vector<float>& values) {
    return std::count_if(values.begin(), values.end(), [](float value) { return value != 0.0f; });
  };
  SetUpdateThreads(false);
  ASSERT_TRUE(ChannelPlay(SampleGetChannel(RampSample(44100), false), true));
  ASSERT_TRUE(Update(200));
  ASSERT_TRUE(Pause());
  const auto beforePause = sounding(tapped_.Take());
  // The first buffer after the pause is the one of the rest that ran out.
  ASSERT_TRUE(Eventually([&] { return tapped_.Buffers() >= 1; }));
  EXPECT_EQ(sounding(tapped_.Take()), 0) << "heard while paused";
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Eventually(OutputResting));
  EXPECT_EQ(beforePause + sounding(tapped_.Take()), 2 * 44100);
  SetUpdateThreads(true);
}

}  // namespace
}  // namespace kiv::audio
