// Why the mixer gave no channel, and times turned into byte positions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/audio/mixer.h"

namespace kiv::audio {
namespace {

// Each test starts with the mixer initialised on device 0 with kInit3D, so the 3D calls are
// allowed, and TearDown frees whatever init is current at the end.
class MixerErrorTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Init(0, kOutputRate, kInit3D)); }
  void TearDown() override { Free(); }
};

TEST_F(MixerErrorTest, NoChannelSaysWhy) {
  // Each sample's one channel is taken and started below, so a later SampleGetChannel finds it
  // busy: the plain sample then gives none, while the overriding one may take over its playback
  // unless onlyNew asks for a new one only.
  const Handle plain = SampleCreate(4410, 44100, 1, 1, 0);
  const Handle overriding = SampleCreate(4410, 44100, 1, 1, kFlagOverrideLongest);
  ASSERT_NE(plain, 0u);
  ASSERT_NE(overriding, 0u);
  ASSERT_TRUE(SampleSetData(plain, std::vector<float>(4410, 0.5f)));
  ASSERT_TRUE(SampleSetData(overriding, std::vector<float>(4410, 0.5f)));
  ASSERT_TRUE(ChannelPlay(SampleGetChannel(plain, false), true));
  ASSERT_TRUE(ChannelPlay(SampleGetChannel(overriding, false), true));

  struct Case {
    const char* what;
    Handle sample;
    bool onlyNew;
    bool given;
    int error;
  };
  // ErrorGetCode reports the last call's outcome, so a successful take-over must read kErrorNone
  // even right after a failing row.
  const Case cases[] = {
      {"handle 0", 0, false, false, kErrorHandle},
      {"a handle no sample has", 999999, false, false, kErrorHandle},
      {"every playback busy", plain, false, false, kErrorNoChannel},
      {"taken over", overriding, false, true, kErrorNone},
      {"only a new one", overriding, true, false, kErrorNoChannel},
  };
  for (const Case& c : cases) {
    const Handle channel = SampleGetChannel(c.sample, c.onlyNew);
    EXPECT_EQ(channel != 0, c.given) << c.what;
    EXPECT_EQ(ErrorGetCode(), c.error) << c.what;
  }

  ChannelInfo info;
  // A failure on handle 0 sets kErrorHandle, and the next successful call clears it back to
  // kErrorNone.
  EXPECT_FALSE(ChannelGetInfo(0, info));
  EXPECT_EQ(ErrorGetCode(), kErrorHandle);
  const Handle stream = StreamCreatePush(2000, 2);
  EXPECT_TRUE(ChannelGetInfo(stream, info));
  EXPECT_EQ(ErrorGetCode(), kErrorNone);
  StreamFree(stream);
}

TEST_F(MixerErrorTest, SecondsAreWholeFramesOfTheSourcesRate) {
  const Handle stream = StreamCreatePush(2000, 2);
  struct Case {
    double seconds;
    std::uint64_t bytes;
  };
  // At 2000 Hz with 2 channels a frame is 4 bytes (1.5 s is 3000 frames, 12000 bytes). Times are
  // cut down to whole frames: 0.0007 s is 1.4 frames, so 4 bytes, and 0.0004999 s is 0.9998
  // frames, so 0. A negative time gives all bits set.
  const Case cases[] = {{1.5, 12000}, {0.0, 0}, {0.0007, 4}, {0.0004999, 0}, {-0.5, ~std::uint64_t{0}}};
  for (const Case& c : cases) EXPECT_EQ(ChannelSeconds2Bytes(stream, c.seconds), c.bytes) << c.seconds;
  EXPECT_EQ(ChannelSeconds2Bytes(0, 1.0), ~std::uint64_t{0});
  StreamFree(stream);
}

TEST_F(MixerErrorTest, CallsThatTakeFloatsSayWhyTheyRefused) {
  const Handle stream = StreamCreatePush(2000, 1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    bool (*call)(Handle stream, float value);
    Handle stream;
    float value;
    int error;
  };
  // Each lambda fits a call to the common (Handle, float) shape; other passes an attribute number
  // the mixer rejects with kErrorIllegalType.
  const auto set = [](Handle h, float v) { return ChannelSetAttribute(h, kAttribVolume, v); };
  const auto slide = [](Handle h, float v) { return ChannelSlideAttribute(h, kAttribPan, v, 10); };
  const auto other = [](Handle h, float v) { return ChannelSetAttribute(h, 7, v); };
  const auto place = [](Handle h, float v) { return ChannelSet3DPosition(h, {v, 0, 0}, {}, {}); };
  // In "slide, handle 0" the value is also NaN, yet the expected error is kErrorHandle, so the
  // handle is checked before the value.
  const Case cases[] = {
      {"set", set, stream, 0.5f, kErrorNone},
      {"set, handle 0", set, 0, 0.5f, kErrorHandle},
      {"set, no number", set, stream, nan, kErrorIllegalParameter},
      {"no such attribute", other, stream, 0.5f, kErrorIllegalType},
      {"slide", slide, stream, 0.5f, kErrorNone},
      {"slide, handle 0", slide, 0, nan, kErrorHandle},
      {"place", place, stream, 2.0f, kErrorNone},
      {"place, no number", place, stream, nan, kErrorIllegalParameter},
  };
  for (const Case& c : cases) {
    // A call must return true exactly when the row expects no error.
    EXPECT_EQ(c.call(c.stream, c.value), c.error == kErrorNone) << c.what;
    EXPECT_EQ(ErrorGetCode(), c.error) << c.what;
  }
  StreamFree(stream);

  // Initialising again without kInit3D makes Set3DFactors fail with kErrorNo3D.
  Free();
  ASSERT_TRUE(Init(0, kOutputRate, 0));
  EXPECT_FALSE(Set3DFactors(1.0f, 1.0f, 1.0f));
  EXPECT_EQ(ErrorGetCode(), kErrorNo3D);
}

// A slide between the far ends of the float range passes only finite values
// and ends on its target, which a saved game then holds as it is.
TEST_F(MixerErrorTest, ASlideAcrossTheWholeFloatRangeStaysFinite) {
  const Handle stream = StreamCreatePush(2000, 1);
  const float far = std::numeric_limits<float>::max();
  // The slide runs from -max to +max, whose plain difference would be infinite in float. Each of
  // the 20 readings, taken 64 frames apart (1280 frames in all), must stay finite, and the last
  // must equal the target exactly.
  ASSERT_TRUE(ChannelSetAttribute(stream, kAttribFrequency, -far));
  ASSERT_TRUE(ChannelSlideAttribute(stream, kAttribFrequency, far, 10));
  std::vector<float> out(2 * 64);
  for (int step = 0; step < 20; ++step) {
    Render(out.data(), 64);
    float value = 0.0f;
    ASSERT_TRUE(ChannelGetAttribute(stream, kAttribFrequency, value));
    ASSERT_TRUE(std::isfinite(value)) << "after " << (step + 1) * 64 << " frames";
  }
  float value = 0.0f;
  ASSERT_TRUE(ChannelGetAttribute(stream, kAttribFrequency, value));
  EXPECT_EQ(value, far);
  StreamFree(stream);
}

}  // namespace
}  // namespace kiv::audio
