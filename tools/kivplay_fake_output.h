#pragma once
// kivplay's audio output on the fake clock: no device plays on its own, and
// before each audio update of the main loop the output takes the buffers of
// 1,024 frames that the fake time since the first update covers. A run hears
// its sound in the fake clock's time, and two runs hear it alike.
#include "platform/os/clock.h"

namespace kivplay {

// Before the player's start-up: the mixer opens no device.
void UseFakeOutput();
// After it: the main loop's audio update first plays the fake time that passed.
void InstallFakeOutput(kiv::os::FakeClock& clock);

}  // namespace kivplay
