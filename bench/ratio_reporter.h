#pragma once
// A console reporter that also keeps the real time of every repetition of each
// benchmark, so that a program can print one benchmark against another as
// min, median and max over the repetitions (min to min, median to median, max
// to max) after they have all run.
#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace kiv::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Prints "label: min / median / max" of the numerator's times over the
  // denominator's, or nothing when either did not run.
  void PrintRatio(const std::string& label, const std::string& numerator,
                  const std::string& denominator) const {
    const std::vector<double> top = Sorted(numerator);
    const std::vector<double> bottom = Sorted(denominator);
    if (top.empty() || bottom.empty() || bottom.front() <= 0) return;
    fmt::print("{}: {:.3f} / {:.3f} / {:.3f} (min / median / max over {} and {} repetitions)\n", label,
               top.front() / bottom.front(), Median(top) / Median(bottom), top.back() / bottom.back(),
               top.size(), bottom.size());
  }

  // Prints "name: min / median / max" of the benchmark's times in its unit.
  void PrintTimes(const std::string& name, const char* unit) const {
    const std::vector<double> times = Sorted(name);
    if (times.empty()) return;
    fmt::print("{}: {:.2f} / {:.2f} / {:.2f} {} (min / median / max)\n", name, times.front(), Median(times),
               times.back(), unit);
  }

 private:
  std::vector<double> Sorted(const std::string& name) const {
    const auto found = times_.find(name);
    if (found == times_.end()) return {};
    std::vector<double> times = found->second;
    std::sort(times.begin(), times.end());
    return times;
  }
  static double Median(const std::vector<double>& sorted) {
    const std::size_t half = sorted.size() / 2;
    return sorted.size() % 2 == 1 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2;
  }

  std::map<std::string, std::vector<double>> times_;
};

}  // namespace kiv::bench
