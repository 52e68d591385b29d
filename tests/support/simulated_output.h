#pragma once
// The output device and the game loop on a simulated clock, so that what a
// test hears is the same however busy the machine is. The mixer's manual
// output stands for the device (call audio::UseManualOutput(true) before
// audio::Init): it takes a buffer of 1,024 frames at the start of each of its
// periods, as SDL's device thread does, and every buffer it takes is kept.
// The loop iterates every 16 ms and calls audio::Update with twice the
// milliseconds that passed (the player's own mode), or only waits (update
// threads on). Nothing here sleeps: the clock moves only when the test moves it.
#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/audio/mixer.h"

namespace kiv::test {

class SimulatedOutput {
 public:
  static constexpr int kPeriodFrames = 1024;  // of the device, as the player opens it

  explicit SimulatedOutput(bool playerMode = true) : playerMode_(playerMode) {}

  // The clock moves on by span; the device takes every buffer whose period
  // starts meanwhile. A call made at a period's start is in that period's buffer.
  void Advance(std::chrono::microseconds span) {
    const std::int64_t end = now_ + span.count();
    while (BufferStartsBefore(taken_, end)) TakeBuffer();
    now_ = end;
  }
  // One loop iteration: the wait, then Update with twice the milliseconds waited.
  void Iterate(std::chrono::milliseconds span = std::chrono::milliseconds(16)) {
    Advance(span);
    if (playerMode_) audio::Update(static_cast<int>(2 * span.count()));
  }
  void IterateFor(std::chrono::milliseconds span) {
    for (std::chrono::milliseconds done{0}; done < span; done += std::chrono::milliseconds(16)) Iterate();
  }
  // The loop stands still (a map prepared, a save written) while the device plays on.
  void Stall(std::chrono::milliseconds span) { Advance(span); }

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

  bool playerMode_;
  std::int64_t now_ = 0;    // microseconds
  std::int64_t taken_ = 0;  // buffers
  std::vector<float> heard_;
};

}  // namespace kiv::test
