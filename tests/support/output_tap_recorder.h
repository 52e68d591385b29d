#pragma once
// Records every buffer the mixer gives the output device, through its output
// tap (audio::SetOutputTap(&OutputTapRecorder::Tap, &recorder)). The tap runs
// on the device's thread, so the test reads what was recorded under the lock.
#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace kiv::test {

struct OutputTapRecorder {
  std::mutex mutex;
  std::vector<float> values;  // stereo interleaved frames
  int buffers = 0;

  static void Tap(const float* frames, int count, void* user) {
    auto& recorder = *static_cast<OutputTapRecorder*>(user);
    std::lock_guard<std::mutex> lock(recorder.mutex);
    recorder.values.insert(recorder.values.end(), frames, frames + static_cast<std::ptrdiff_t>(count) * 2);
    ++recorder.buffers;
  }
  // The buffers recorded since the last Take.
  int Buffers() {
    std::lock_guard<std::mutex> lock(mutex);
    return buffers;
  }
  // Everything recorded since the last Take; the recorder starts again empty.
  std::vector<float> Take() {
    std::lock_guard<std::mutex> lock(mutex);
    buffers = 0;
    return std::move(values);
  }
};

}  // namespace kiv::test
