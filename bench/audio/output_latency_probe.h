#pragma once
// What the benchmarks of the real output share: a tap on the output device
// that stamps when a loud probe sound is first heard (or first gone), and the
// game loop of the player's own mode, which calls audio::Update every 16 ms
// with twice the milliseconds that passed, on the real clock.
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/audio/mixer.h"

namespace kiv::bench {

using LatencyClock = std::chrono::steady_clock;

// Stamps, on the device's thread, the first buffer that holds the probe sound
// (any value beyond 0.25, far above a quiet music), or once the sound is
// stopped the first that lacks it, after being armed.
struct OutputLatencyProbe {
  std::atomic<bool> wantSound{true};
  std::atomic<bool> armed{false};
  std::atomic<LatencyClock::rep> stamp{0};

  static void Tap(const float* frames, int count, void* user) {
    auto& probe = *static_cast<OutputLatencyProbe*>(user);
    if (!probe.armed.load()) return;
    bool sound = false;
    for (int i = 0; i < count * 2 && !sound; ++i) sound = frames[i] > 0.25f || frames[i] < -0.25f;
    if (sound != probe.wantSound.load()) return;
    probe.stamp.store(LatencyClock::now().time_since_epoch().count());
    probe.armed.store(false);
  }
  void Arm(bool sound) {
    stamp.store(0);
    wantSound.store(sound);
    armed.store(true);
  }
  bool Done() const { return !armed.load(); }
  double MillisecondsSince(LatencyClock::time_point start) const {
    const LatencyClock::time_point at{LatencyClock::duration{stamp.load()}};
    return std::chrono::duration<double, std::milli>(at - start).count();
  }
};

// The game loop: every 16 ms, Update with twice the whole milliseconds that
// passed (the player's own mode), or only the wait (update threads on).
class PlayerAudioLoop {
 public:
  explicit PlayerAudioLoop(bool playerMode = true) : playerMode_(playerMode) {}
  void Iterate() {
    next_ += std::chrono::milliseconds(16);
    std::this_thread::sleep_until(next_);
    const long long now = NowMs();
    if (playerMode_) audio::Update(static_cast<int>(2 * (now - lastMs_)));
    lastMs_ = now;
  }
  void IterateFor(std::chrono::milliseconds span) {
    const auto end = LatencyClock::now() + span;
    while (LatencyClock::now() < end) Iterate();
  }
  // Iterates until done() holds; false once the deadline passed.
  template <typename Done>
  bool IterateUntil(Done done, std::chrono::milliseconds deadline = std::chrono::seconds(5)) {
    const auto end = LatencyClock::now() + deadline;
    while (!done()) {
      if (LatencyClock::now() > end) return false;
      Iterate();
    }
    return true;
  }
  // The loop stands still (a map prepared, a save written), then goes on.
  void Stall(std::chrono::milliseconds span) {
    std::this_thread::sleep_for(span);
    next_ = LatencyClock::now();
  }

 private:
  static long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(LatencyClock::now().time_since_epoch()).count();
  }
  bool playerMode_;
  LatencyClock::time_point next_ = LatencyClock::now();
  long long lastMs_ = NowMs();
};

}  // namespace kiv::bench
