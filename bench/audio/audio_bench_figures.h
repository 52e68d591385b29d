#pragma once
// The min / median / max of the audio benchmarks' measures: as counters of the
// benchmark's row, and as one plain line that names what was measured.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace kiv::bench {

struct Figures {
  double min = 0.0;
  double median = 0.0;
  double max = 0.0;
  std::size_t count = 0;
};

inline Figures Summarise(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
  return {values.front(), median, values.back(), n};
}

// Counters name_min, name_median and name_max, and the line
// "label: min / median / max unit (min / median / max of N)".
inline void Report(benchmark::State& state, const std::string& name, const std::string& label, const Figures& figures,
                   const char* unit) {
  state.counters[name + "_min"] = figures.min;
  state.counters[name + "_median"] = figures.median;
  state.counters[name + "_max"] = figures.max;
  std::printf("%s: %.1f / %.1f / %.1f %s (min / median / max of %zu)\n", label.c_str(), figures.min,
              figures.median, figures.max, unit, figures.count);
  std::fflush(stdout);
}

}  // namespace kiv::bench
