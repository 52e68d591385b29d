/*
 * A steady-clock system clock is installed by default. Every tick read and sleep goes through the
 * one installed pointer, which SetClock swaps.
 */
#include "platform/os/clock.h"

#include <chrono>
#include <thread>

namespace kiv::os {

namespace {

class SystemClock : public Clock {
 public:
  std::uint32_t TickCount() override {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // Casting the millisecond count to 32 bits wraps it every 2^32 ms.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  }
  void Sleep(std::uint32_t milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
};

SystemClock systemClock;
Clock* installed = &systemClock;

}  // namespace

// nullptr restores the system clock, which ScopedClock's destructor relies on.
void SetClock(Clock* clock) { installed = clock != nullptr ? clock : &systemClock; }
Clock& CurrentClock() { return *installed; }
bool SystemClockInstalled() { return installed == &systemClock; }

std::uint32_t GetTickCount() { return installed->TickCount(); }
void Sleep(std::uint32_t milliseconds) { installed->Sleep(milliseconds); }

}  // namespace kiv::os
