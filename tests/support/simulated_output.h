#pragma once
// The output device and the game loop on a simulated clock, so that what a
// test hears is the same however busy the machine is. The mixer's manual
// output stands for the device (call audio::UseManualOutput(true) before
// audio::Init): it takes a buffer of 1,024 frames at the start of each of its
// periods, as SDL's device thread does, and every buffer it takes is kept.
// The loop iterates as the player's does: Update (in the player's own mode;
// none with update threads on), then what the world does, then the device
// plays on while the iteration draws. Nothing here sleeps: the clock moves
// only when the test moves it.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/audio/mixer.h"

namespace kiv::test {

class SimulatedOutput {
 public:
  static constexpr int kPeriodFrames = 1024;  // of the device, as the player opens it

  struct Setup {
    bool playerMode = true;   // the loop calls Update; false: update threads on
    int frameRateLimit = 60;  // caps what one Update is told; 0 for no cap
    // What the device will be given is kept in memory reserved for this long,
    // so that keeping it allocates nothing.
    double reservedSeconds = 0.0;
  };

  SimulatedOutput() : SimulatedOutput(Setup{}) {}
  explicit SimulatedOutput(Setup setup) : setup_(setup) {
    heard_.reserve((static_cast<std::size_t>(setup.reservedSeconds * audio::kOutputRate) + 2 * kPeriodFrames) * 2);
  }

  // The clock moves on by span; the device takes every buffer whose period
  // starts meanwhile. A call made at a period's start is in that period's buffer.
  void Advance(std::chrono::microseconds span) {
    const std::int64_t end = now_ + span.count();
    while (BufferStartsBefore(taken_, end)) TakeBuffer();
    now_ = end;
  }
  // The loop stands still (a map prepared, a save written) while the device plays on.
  void Stall(std::chrono::microseconds span) { Advance(span); }

  // One iteration that lasts span: the tick's Update as the player makes it
  // (twice the whole milliseconds since the last one, capped at one period of
  // the frame-rate limit), then what the world does, then the device plays on.
  void Iterate(std::chrono::microseconds span = std::chrono::milliseconds(16),
               const std::function<void()>& world = {}) {
    const std::int64_t nowMs = now_ / 1000;
    std::int64_t elapsed = nowMs - lastTickMs_;
    lastTickMs_ = nowMs;
    if (setup_.frameRateLimit > 0) elapsed = std::min<std::int64_t>(elapsed, std::max(1000 / setup_.frameRateLimit, 1));
    if (setup_.playerMode) audio::Update(static_cast<int>(2 * elapsed));
    if (world) world();
    Advance(span);
  }
  // Iterations of the given length until the clock has moved on by span.
  void IterateFor(std::chrono::microseconds span,
                  std::chrono::microseconds iteration = std::chrono::milliseconds(16)) {
    for (const std::int64_t end = now_ + span.count(); now_ < end;) Iterate(iteration);
  }

  // The output frame the device plays at the current time (the first one at
  // or after it): a sound started now can be heard from this frame at the earliest.
  std::int64_t FrameNow() const {
    return (now_ * audio::kOutputRate + kMicrosecondsPerSecond - 1) / kMicrosecondsPerSecond;
  }
  // The first frame of the first buffer the device takes from now on.
  std::int64_t NextBufferFrame() const { return taken_ * kPeriodFrames; }
  // Every buffer taken, stereo interleaved frames from the first.
  const std::vector<float>& Heard() const { return heard_; }
  std::int64_t FramesHeard() const { return static_cast<std::int64_t>(heard_.size() / 2); }

 private:
  static constexpr std::int64_t kMicrosecondsPerSecond = 1000000;

  // Whether buffer `index`'s period starts before the time (in microseconds), exactly.
  static bool BufferStartsBefore(std::int64_t index, std::int64_t time) {
    return index * kPeriodFrames * kMicrosecondsPerSecond < time * audio::kOutputRate;
  }
  void TakeBuffer() {
    const std::size_t at = heard_.size();
    heard_.resize(at + 2 * kPeriodFrames);
    audio::PullOutput(heard_.data() + at, kPeriodFrames);
    ++taken_;
  }

  Setup setup_;
  std::int64_t now_ = 0;         // microseconds
  std::int64_t lastTickMs_ = 0;  // when the last Update was made
  std::int64_t taken_ = 0;       // buffers
  std::vector<float> heard_;
};

}  // namespace kiv::test
