// Floats that are no number, or infinite, through every mixer call that takes
// one, on the real (dummy) device with another channel playing: each is
// refused as an illegal parameter, the other channel goes on exactly as
// before and the device's thread keeps taking buffers. The waits are bounded
// but generous, and nothing is asserted on how long anything took.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/mixer_state.h"
#include "support/output_tap_recorder.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"

namespace kiv::audio {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kBadValues[] = {kNan, kInf, -kInf};
constexpr std::uint64_t kBadPosition = ~std::uint64_t{0};

// The channel that must go on untouched: a constant on the left only.
constexpr float kSteady = 0.25f;
constexpr std::uint32_t kTargetFrames = 1000;

std::string Describe(const char* call, float value) {
  return std::string(call) + " with " + std::to_string(value);
}

// A channel a row works on: a sample's playback or a stream, looping, placed
// in 3D at the listener, playing silence, so that all it can add to the mix
// is a fault.
struct Target {
  Handle sample = 0;  // 0 for a stream
  Handle channel = 0;
};

class MixerNonFinite : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Init(-1, kOutputRate, kInit3D));
    ASSERT_EQ(GetDevice(), 1);
    for (int option : {kConfigGlobalSampleVolume, kConfigGlobalStreamVolume}) SetConfig(option, 10000);
    SetOutputTap(&test::OutputTapRecorder::Tap, &tapped_);
    const Handle steady = SampleCreate(4410, kOutputRate, 1, 1, kFlagLoop);
    ASSERT_TRUE(SampleSetData(steady, std::vector<float>(4410, kSteady)));
    const Handle channel = SampleGetChannel(steady, false);
    ASSERT_TRUE(ChannelSetAttribute(channel, kAttribPan, -1.0f));
    ASSERT_TRUE(ChannelPlay(channel, true));
  }
  void TearDown() override {
    SetOutputTap(nullptr, nullptr);
    Free();
  }

  Target PlaySilentSample() {
    Target target;
    // Shorter than a device buffer, so that whatever it holds is heard at once.
    target.sample = SampleCreate(kTargetFrames, kOutputRate, 1, 1, kFlagLoop | kFlag3D);
    target.channel = SampleGetChannel(target.sample, false);
    EXPECT_TRUE(ChannelPlay(target.channel, true));
    return target;
  }
  Target PlaySilentStream() {
    const std::string path = dir_.File("silence" + std::to_string(++files_));
    const ByteList wav = test::MakeToneWav(test::ToneSpec{.seconds = 0.2, .amplitude = 0.0});
    test::WriteTestFile(path, wav);
    Target target;
    target.channel = StreamCreateFile(FileRange{path, 0, wav.size()}, kFlagLoop | kFlag3D);
    EXPECT_NE(target.channel, 0u);
    EXPECT_TRUE(ChannelPlay(target.channel, true));
    return target;
  }
  static void Drop(const Target& target) {
    if (target.sample != 0) {
      SampleFree(target.sample);
    } else {
      StreamFree(target.channel);
    }
    // The listener as it was, should a row have moved it.
    Set3DFactors(1.0f, 1.0f, 1.0f);
    Set3DPosition({0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0});
  }

  // Waits until the device's thread took a few more buffers. A thread that
  // never comes back is stuck in the mixer with its lock held: every later
  // call, the tear-down too, would wait for ever, so the program ends here.
  void ExpectBuffersTaken(const std::string& what, int buffers = 3) {
    const int wanted = tapped_.Buffers() + buffers;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (tapped_.Buffers() < wanted) {
      if (std::chrono::steady_clock::now() > deadline) {
        std::fprintf(stderr, "FAILED: %s: the device's thread took no buffer for 20 s (stuck in the mixer)\n",
                     what.c_str());
        std::fflush(stderr);
        std::_Exit(1);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  // Every frame since the last look is the steady channel's alone.
  void ExpectOnlyTheSteadyChannel(const std::string& what) {
    const std::vector<float> values = tapped_.Take();
    ASSERT_FALSE(values.empty()) << what;
    for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
      if (values[i] != kSteady || values[i + 1] != 0.0f) {
        ADD_FAILURE() << what << ": frame " << i / 2 << " of " << values.size() / 2 << " is (" << values[i]
                      << ", " << values[i + 1] << ")";
        return;
      }
    }
  }

  // Makes the call with each bad value on a fresh target and checks what followed.
  void ExpectRefused(const char* call, const std::function<Target()>& play,
                     const std::function<bool(const Target&, float)>& make, bool updateThreads = true) {
    for (float value : kBadValues) {
      const std::string what = Describe(call, value);
      SetUpdateThreads(updateThreads);
      const Target target = play();
      ExpectBuffersTaken(what, 1);
      tapped_.Take();
      const bool accepted = make(target, value);
      const int error = ErrorGetCode();
      // With the update threads off the game's loop decodes the streams ahead.
      if (!updateThreads) {
        EXPECT_TRUE(Update(100)) << what;
      }
      ExpectBuffersTaken(what);
      ExpectOnlyTheSteadyChannel(what);
      EXPECT_FALSE(accepted) << what;
      EXPECT_EQ(error, kErrorIllegalParameter) << what;
      Drop(target);
    }
  }

  test::OutputTapRecorder tapped_;
  test::TempDir dir_;
  int files_ = 0;
};

using Call = std::function<bool(const Target&, float)>;

bool SetAttribute(const Target& t, int attribute, float v) {
  return ChannelSetAttribute(t.channel, attribute, v);
}
bool Slide(const Target& t, int attribute, float v) {
  return ChannelSlideAttribute(t.channel, attribute, v, 200);
}
bool Set3D(const Target& t, float Channel3DAttributes::*field, float v) {
  Channel3DAttributes attributes;
  attributes.*field = v;
  return ChannelSet3DAttributes(t.channel, attributes);
}
// Vectors with the bad value in one place: position, orientation or velocity.
bool Place(const Target& t, int which, float v) {
  Vector3 vectors[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}};
  vectors[which].y = v;
  return ChannelSet3DPosition(t.channel, vectors[0], vectors[1], vectors[2]);
}
// The listener with the bad value in one of position, velocity, front and top.
bool Listen(int which, float v) {
  Vector3 vectors[4] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}};
  vectors[which].x = v;
  return Set3DPosition(vectors[0], vectors[1], vectors[2], vectors[3]);
}

TEST_F(MixerNonFinite, EveryCallThatTakesAFloatRefusesOneThatIsNoFiniteNumber) {
  struct Row {
    const char* call;
    Call make;
  };
  const Row rows[] = {
      {"volume", [](const Target& t, float v) { return SetAttribute(t, kAttribVolume, v); }},
      {"pan", [](const Target& t, float v) { return SetAttribute(t, kAttribPan, v); }},
      {"volume slide", [](const Target& t, float v) { return Slide(t, kAttribVolume, v); }},
      {"pan slide", [](const Target& t, float v) { return Slide(t, kAttribPan, v); }},
      {"minimum distance",
       [](const Target& t, float v) { return Set3D(t, &Channel3DAttributes::minDistance, v); }},
      {"maximum distance",
       [](const Target& t, float v) { return Set3D(t, &Channel3DAttributes::maxDistance, v); }},
      {"outside volume",
       [](const Target& t, float v) { return Set3D(t, &Channel3DAttributes::outsideVolume, v); }},
      {"position", [](const Target& t, float v) { return Place(t, 0, v); }},
      {"orientation", [](const Target& t, float v) { return Place(t, 1, v); }},
      {"velocity", [](const Target& t, float v) { return Place(t, 2, v); }},
      {"listener position", [](const Target&, float v) { return Listen(0, v); }},
      {"listener velocity", [](const Target&, float v) { return Listen(1, v); }},
      {"listener front", [](const Target&, float v) { return Listen(2, v); }},
      {"listener top", [](const Target&, float v) { return Listen(3, v); }},
      {"distance factor", [](const Target&, float v) { return Set3DFactors(v, 1.0f, 1.0f); }},
      {"rolloff factor", [](const Target&, float v) { return Set3DFactors(1.0f, v, 1.0f); }},
      {"doppler factor", [](const Target&, float v) { return Set3DFactors(1.0f, 1.0f, v); }},
      {"sample data",
       [](const Target& t, float v) {
         std::vector<float> data(kTargetFrames, 0.0f);
         data[100] = v;
         return SampleSetData(t.sample, data);
       }},
      {"seconds",
       [](const Target& t, float v) { return ChannelSeconds2Bytes(t.channel, v) != kBadPosition; }},
  };
  for (const Row& row : rows)
    ExpectRefused(
        row.call, [this] { return PlaySilentSample(); }, row.make);
}

// A looping channel at a frequency that is no number never left its
// resampling loop, and with the update threads off the game's Update sized
// what it decodes ahead by it.
TEST_F(MixerNonFinite, NoFrequencyHangsTheDeviceOrTheGamesUpdate) {
  const Call set = [](const Target& t, float v) { return SetAttribute(t, kAttribFrequency, v); };
  const Call slide = [](const Target& t, float v) { return Slide(t, kAttribFrequency, v); };
  const std::function<Target()> sample = [this] { return PlaySilentSample(); };
  const std::function<Target()> stream = [this] { return PlaySilentStream(); };
  ExpectRefused("looping sample's frequency", sample, set);
  ExpectRefused("looping sample's frequency slide", sample, slide);
  ExpectRefused("looping stream's frequency", stream, set);
  ExpectRefused("looping stream's frequency slide", stream, slide);
  ExpectRefused("looping stream's frequency, update threads off", stream, set, false);
  ExpectRefused("looping stream's frequency slide, update threads off", stream, slide, false);
}

// However a channel's frequency came to be no number or infinite inside the
// mixer, its step and what Update decodes ahead of it stay bounded.
TEST_F(MixerNonFinite, AFrequencyThatIsNoNumberInsideTheMixerStaysBounded) {
  for (const bool updateThreads : {true, false}) {
    for (float value : kBadValues) {
      const std::string what =
          Describe(updateThreads ? "stream, update threads on" : "stream, update threads off", value);
      SetUpdateThreads(updateThreads);
      const Target stream = PlaySilentStream();
      const Target sample = PlaySilentSample();
      {
        std::lock_guard<std::mutex> lock(detail::State().mutex);
        detail::State().FindChannel(stream.channel)->frequency = value;
        detail::State().FindChannel(sample.channel)->frequency = value;
      }
      tapped_.Take();
      if (!updateThreads) {
        EXPECT_TRUE(Update(100)) << what;
      }
      ExpectBuffersTaken(what);
      ExpectOnlyTheSteadyChannel(what);
      Drop(stream);
      Drop(sample);
    }
  }
}

// A package's float sound that holds values that are no number, infinite or
// far beyond full scale plays its finite values, and the other channel goes on.
TEST_F(MixerNonFinite, APackagesFloatsThatAreNoNumberPlayAsSilence) {
  std::vector<float> values;
  for (int i = 0; i < 441; ++i) {
    const float wild[] = {kNan, kInf, -kInf, 3.0e38f, -3.0e38f, 0.5f};
    values.push_back(wild[i % 6]);
  }
  const ByteList wav = test::MakeFloatWav(values);
  const std::string path = dir_.File("floats");
  test::WriteTestFile(path, wav);
  const FileRange range{path, 0, wav.size()};
  const Handle stream = StreamCreateFile(range, kFlagLoop);
  const Handle sample = SampleLoad(range, 1, kFlagLoop);
  ASSERT_NE(stream, 0u);
  ASSERT_NE(sample, 0u);
  const Handle playback = SampleGetChannel(sample, false);
  for (const Handle channel : {stream, playback}) {
    ASSERT_TRUE(ChannelSetAttribute(channel, kAttribPan, 1.0f));
    ASSERT_TRUE(ChannelPlay(channel, true));
  }
  tapped_.Take();
  ExpectBuffersTaken("float sound");
  const std::vector<float> heard = tapped_.Take();
  ASSERT_FALSE(heard.empty());
  bool sounded = false;
  for (std::size_t i = 0; i + 1 < heard.size(); i += 2) {
    ASSERT_EQ(heard[i], kSteady) << "frame " << i / 2;
    ASSERT_TRUE(std::isfinite(heard[i + 1])) << "frame " << i / 2;
    sounded = sounded || heard[i + 1] != 0.0f;
  }
  EXPECT_TRUE(sounded);  // the finite values are heard on the right
}

}  // namespace
}  // namespace kiv::audio
