// Streams, tracker music and MIDI songs in the player's own mode (update
// threads off, the game's loop calling Update with twice its capped tick) on a
// simulated clock: the device is the manual output, given a buffer each time
// the clock reaches the next one. However fast or slow the loop runs, just
// after a play or a seek and through stalls, the device is given exactly what
// the mixer renders for the sound alone, frame for frame, so that no stretch
// of it falls silent; in a steady loop the device's thread decodes nothing and
// it never allocates when it must.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"
#include "support/allocation_meter.h"
#include "support/simulated_output.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"

namespace kiv::audio {
namespace {

using test::SimulatedOutput;
using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr int kBufferFrames = SimulatedOutput::kPeriodFrames;  // as the real device takes them
constexpr char kSoundFont[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";

struct Kind {
  const char* name;
  std::function<Handle(const FileRange&, std::uint32_t)> open;
  ByteList data;
  double seekTo = 0.0;  // seconds, a place the sound is heard from
  // Its loop may wrap a read apart from where the sound alone wraps (a MIDI
  // song ends at the first block the synthesiser renders past its end of
  // track), and a seek leaves the notes sounding then to ring on in their own
  // phase, so after a seek only its silences are compared.
  bool wrapsInItsLastRead = false;
};

class StreamSupply : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    UseManualOutput(true);
  }
  void TearDown() override {
    Free();
    UseManualOutput(false);
  }

  static std::vector<Kind> Kinds() {
    return {
        {"a WAV stream at 22,050 Hz",
         [](const FileRange& range, std::uint32_t flags) { return StreamCreateFile(range, flags); },
         test::MakeToneWav(test::ToneSpec{.frequency = 441, .seconds = 1.0, .rate = 22050, .channels = 2}), 0.25},
        {"tracker music",
         [](const FileRange& range, std::uint32_t flags) { return MusicLoad(range, flags, kOutputRate); },
         test::MakeTinyMod()},
        {"a MIDI song",
         [](const FileRange& range, std::uint32_t flags) {
           MidiStreamSetFonts(0, MidiFontInit(kSoundFont));
           return MidiStreamCreateFile(range, flags, kOutputRate);
         },
         test::MakeTinyMidi(), 0.0, true},
    };
  }

  FileRange Store(const ByteList& sound) {
    const std::string path = dir_.File("sound" + std::to_string(++files_));
    test::WriteTestFile(path, sound);
    return FileRange{path, 0, sound.size()};
  }

  // The sound looping from the given byte position, as the mixer renders it
  // with no device and no loop.
  std::vector<float> Alone(const Kind& kind, double seconds, double from = 0.0) {
    Free();
    EXPECT_TRUE(Init(0, kOutputRate, 0));
    const Handle channel = kind.open(Store(kind.data), kFlagLoop);
    EXPECT_NE(channel, 0u);
    EXPECT_TRUE(ChannelSetPosition(channel, ChannelSeconds2Bytes(channel, from)));
    EXPECT_TRUE(ChannelPlay(channel, false));
    const auto buffers = static_cast<std::size_t>(seconds * kOutputRate) / kBufferFrames + 1;
    std::vector<float> out(buffers * kBufferFrames * 2);
    for (std::size_t i = 0; i < buffers; ++i) Render(out.data() + i * kBufferFrames * 2, kBufferFrames);
    Free();
    const bool sounds = std::any_of(out.begin(), out.end(), [](float value) { return value != 0.0f; });
    EXPECT_TRUE(sounds) << "the sound is silent by itself";
    return out;
  }

  // The manual device, with the sound opened looping but not played.
  Handle OpenOnDevice(const Kind& kind) {
    Free();
    EXPECT_TRUE(Init(-1, kOutputRate, 0));
    SetUpdateThreads(false);
    const Handle channel = kind.open(Store(kind.data), kFlagLoop);
    EXPECT_NE(channel, 0u);
    return channel;
  }

  test::TempDir dir_;
  int files_ = 0;
};

// Where heard first differs from alone (in frames, up to frames) by more
// than the tolerance: a synthesiser started again keeps a trace of what it
// played before in its effects, far below what a missing frame makes.
std::size_t FirstDifference(const float* heard, const float* alone, std::size_t frames, float tolerance) {
  for (std::size_t i = 0; i < frames * 2; ++i) {
    if (std::fabs(heard[i] - alone[i]) > tolerance) return i / 2;
  }
  return frames;
}

// The longest run of silent frames.
std::size_t LongestSilence(const float* frames, std::size_t count) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (std::size_t i = 0; i < count; ++i) {
    run = frames[i * 2] == 0.0f && frames[i * 2 + 1] == 0.0f ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// Expects the device to have been given the sound alone from frame `at` for
// `seconds`; where not, says where and how much of it fell silent. The loop
// of a sound that wraps in its last read may wrap up to a read apart from
// where the sound alone wraps: there it must start again from its beginning.
// (Not for a steady tone, which matches its start every period.)
void ExpectHeardWhole(const SimulatedOutput& loop, std::size_t at, const Kind& kind, const std::vector<float>& alone,
                      double seconds) {
  constexpr std::size_t kWrapSlack = 2 * kBufferFrames;
  constexpr std::size_t kStartCompared = 2 * kBufferFrames;
  const auto frames = static_cast<std::size_t>(seconds * kOutputRate);
  ASSERT_LE(frames, alone.size() / 2);
  ASSERT_GE(static_cast<std::size_t>(loop.FramesHeard()), at + frames) << "the device fell behind";
  const float* heard = loop.Heard().data();
  float peak = 0.0f;
  for (float value : alone) peak = std::max(peak, std::fabs(value));
  const float tolerance = peak / 20.0f;
  std::size_t from = 0;  // frames heard since `at` that matched
  std::size_t aloneFrom = 0;
  while (from < frames) {
    const std::size_t length = std::min(frames - from, alone.size() / 2 - aloneFrom);
    const std::size_t differ = from + FirstDifference(heard + (at + from) * 2, alone.data() + aloneFrom * 2, length, tolerance);
    if (differ == frames) return;
    std::size_t restart = differ < kWrapSlack ? 0 : differ - kWrapSlack;
    if (!kind.wrapsInItsLastRead) restart = frames;
    for (; restart < differ + kWrapSlack && restart + kStartCompared <= frames; ++restart) {
      if (restart > from &&
          FirstDifference(heard + (at + restart) * 2, alone.data(), kStartCompared, tolerance) == kStartCompared)
        break;
    }
    if (restart < differ + kWrapSlack && restart + kStartCompared <= frames) {
      from = restart;
      aloneFrom = 0;
      continue;
    }
    // Silent frames in the fifth of a second from there.
    const std::size_t window = std::min(frames, differ + kOutputRate / 5);
    std::size_t silent = 0;
    for (std::size_t i = differ; i < window; ++i) {
      if (heard[(at + i) * 2] == 0.0f && heard[(at + i) * 2 + 1] == 0.0f) ++silent;
    }
    ADD_FAILURE() << "differs from " << differ * 1000 / kOutputRate << " ms on, silent for " << silent * 1000 / kOutputRate
                  << " ms of the next " << (window - differ) * 1000 / kOutputRate << " ms";
    return;
  }
}

// A sound started in a loop iteration of any length plays on after what the
// play decoded at once: the rest is not left waiting for the next Update.
TEST_F(StreamSupply, AStreamStartedInASlowIterationPlaysItsFirstSecondWhole) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    const std::vector<float> alone = Alone(kind, 1.0);
    for (const int iterationMs : {16, 25, 50, 100}) {
      SCOPED_TRACE(std::to_string(iterationMs) + " ms an iteration");
      const Handle channel = OpenOnDevice(kind);
      SimulatedOutput loop({.reservedSeconds = 1.3});
      loop.IterateFor(milliseconds(100), milliseconds(iterationMs));
      std::size_t played = 0;
      loop.Iterate(milliseconds(iterationMs), [&] {
        played = static_cast<std::size_t>(loop.FramesHeard());
        ASSERT_TRUE(ChannelPlay(channel, true));
      });
      loop.IterateFor(milliseconds(1100), milliseconds(iterationMs));
      ExpectHeardWhole(loop, played, kind, alone, 1.0);
    }
  }
}

// A looping stream plays a minute whole at 10 to 60 iterations a second with
// the limit at 60 (each Update told at most 32 ms); once the loop runs
// steadily, Update alone keeps it decoded ahead.
TEST_F(StreamSupply, ALoopingStreamPlaysAMinuteWholeAtAnyLoopSpeed) {
  constexpr double kSeconds = 60.0;
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    const std::vector<float> alone = Alone(kind, kSeconds);
    for (const int rate : {10, 20, 30, 60}) {
      SCOPED_TRACE(std::to_string(rate) + " iterations a second");
      const Handle channel = OpenOnDevice(kind);
      SimulatedOutput loop({.reservedSeconds = kSeconds + 1.2});
      std::size_t played = 0;
      loop.Iterate(microseconds(1000000 / rate), [&] {
        played = static_cast<std::size_t>(loop.FramesHeard());
        ASSERT_TRUE(ChannelPlay(channel, true));
      });
      loop.IterateFor(milliseconds(1000), microseconds(1000000 / rate));
      const std::uint64_t decodesAtFirst = DeviceDecodes();
      loop.IterateFor(microseconds(static_cast<std::int64_t>(kSeconds * 1000000)), microseconds(1000000 / rate));
      ExpectHeardWhole(loop, played, kind, alone, kSeconds);
      EXPECT_EQ(DeviceDecodes(), decodesAtFirst) << "decoded on the device's thread in a steady loop";
      EXPECT_EQ(ChannelIsActive(channel), kActivePlaying);
    }
  }
}

// A loop that stands still longer than what was decoded ahead (a long
// script, a save, a map prepared) leaves the sound playing: the device
// decodes what it lacks, without allocating, and once the loop runs again
// Update alone keeps the sound going.
TEST_F(StreamSupply, AStreamPlaysWholeThroughStalls) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    const std::vector<float> alone = Alone(kind, 6.0);
    for (const int stallMs : {300, 1000, 3000}) {
      SCOPED_TRACE("a stall of " + std::to_string(stallMs) + " ms");
      const Handle channel = OpenOnDevice(kind);
      SimulatedOutput loop({.reservedSeconds = 2.3 + stallMs / 1000.0});
      std::size_t played = 0;
      loop.Iterate(milliseconds(16), [&] {
        played = static_cast<std::size_t>(loop.FramesHeard());
        ASSERT_TRUE(ChannelPlay(channel, true));
      });
      loop.IterateFor(milliseconds(1000), milliseconds(16));
      EXPECT_EQ(DeviceDecodes(), 0u) << "decoded on the device's thread in a steady loop";
      {
        // A loop ahead of the device's decoding reserved all it needs.
        const test::MeteredScope metered(~std::size_t{0});
        loop.Stall(milliseconds(stallMs));
        EXPECT_EQ(metered.Requested(), 0u) << "the device's mix allocated";
      }
      if (stallMs > 500) {
        EXPECT_GT(DeviceDecodes(), 0u) << "the stall outlasted what was decoded ahead";
      }
      loop.IterateFor(milliseconds(200), milliseconds(16));
      const std::uint64_t decodesAfter = DeviceDecodes();
      loop.IterateFor(milliseconds(1000), milliseconds(16));
      EXPECT_EQ(DeviceDecodes(), decodesAfter) << "decoded on the device's thread once the loop ran again";
      ExpectHeardWhole(loop, played, kind, alone, 2.2 + stallMs / 1000.0);
    }
  }
}

// A seek in a slow iteration plays on from the new place as from a play.
// (The tracker music and the MIDI song sound only from their start: their one
// note is struck there.)
TEST_F(StreamSupply, AStreamPlaysWholeAfterASeekInASlowIteration) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    const std::vector<float> alone = Alone(kind, 1.0, kind.seekTo);
    const std::size_t aloneSilence = LongestSilence(alone.data(), alone.size() / 2);
    const Handle channel = OpenOnDevice(kind);
    SimulatedOutput loop({.reservedSeconds = 3.3});
    loop.Iterate(milliseconds(50), [&] { ASSERT_TRUE(ChannelPlay(channel, true)); });
    loop.IterateFor(milliseconds(2000), milliseconds(50));
    std::size_t sought = 0;
    loop.Iterate(milliseconds(50), [&] {
      sought = static_cast<std::size_t>(loop.FramesHeard());
      ASSERT_TRUE(ChannelSetPosition(channel, ChannelSeconds2Bytes(channel, kind.seekTo)));
    });
    loop.IterateFor(milliseconds(1100), milliseconds(50));
    if (kind.wrapsInItsLastRead) {
      ASSERT_GE(static_cast<std::size_t>(loop.FramesHeard()), sought + kOutputRate);
      EXPECT_LE(LongestSilence(loop.Heard().data() + sought * 2, kOutputRate), aloneSilence)
          << "silent after the seek where the sound alone is not";
    } else {
      ExpectHeardWhole(loop, sought, kind, alone, 1.0);
    }
  }
}

}  // namespace
}  // namespace kiv::audio
