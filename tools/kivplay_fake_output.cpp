/*
 * Drives the mixer from the fake clock instead of a device. Before each main-loop audio update,
 * PlayFakeTime pulls as many 1,024-frame buffers as the fake time since the first update covers,
 * then the wrapped update runs. The clock must be given to InstallFakeOutput before the first
 * update, because PlayFakeTime reads it.
 */
#include "kivplay_fake_output.h"

#include <cstdint>
#include <vector>

#include "platform/audio/mixer.h"
#include "player/main_loop.h"

namespace kivplay {

namespace {

constexpr int kBufferFrames = 1024;  // as the real device takes them

struct FakeOutput {
  kiv::os::FakeClock* clock = nullptr;
  bool started = false;
  std::uint32_t start = 0;    // fake time of the first update
  std::uint64_t buffers = 0;  // taken since
  std::vector<float> buffer = std::vector<float>(2 * kBufferFrames);
};
FakeOutput output;

void PlayFakeTime() {
  const std::uint32_t now = output.clock->TickCount();
  if (!output.started) {
    output.started = true;
    output.start = now;
  }
  // Owed frames are elapsed milliseconds times the output rate over 1000. At a rate of 48,000, 100
  // ms owes 4,800 frames, so four whole buffers are pulled and the remaining frames wait for more
  // time.
  const std::uint64_t frames = static_cast<std::uint64_t>(now - output.start) * kiv::audio::kOutputRate / 1000;
  for (; output.buffers < frames / kBufferFrames; ++output.buffers) {
    kiv::audio::PullOutput(output.buffer.data(), kBufferFrames);
  }
}

}  // namespace

void UseFakeOutput() { kiv::audio::UseManualOutput(true); }

void InstallFakeOutput(kiv::os::FakeClock& clock) {
  output.clock = &clock;
  const auto update = kiv::loopPlatform.AudioUpdate;
  kiv::loopPlatform.AudioUpdate = [update](std::int32_t milliseconds) {
    PlayFakeTime();
    update(milliseconds);
  };
}

}  // namespace kivplay
