#pragma once
// A console reporter that also keeps the real time of every repetition of each
// benchmark, so that a program can print one benchmark against another after
// they have all run: the ratio of each repetition of the one to the same
// repetition of the other (the first to the first, and so on), as the min,
// median and max of those ratios.
#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kiv::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      times_[run.run_name.function_name][run.repetition_index] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Prints "label: min / median / max" of the numerator's time over the
  // denominator's in each repetition that both ran, or nothing when they
  // share none.
  void PrintRatio(const std::string& label, const std::string& numerator,
                  const std::string& denominator) const {
    const auto top = times_.find(numerator);
    const auto bottom = times_.find(denominator);
    if (top == times_.end() || bottom == times_.end()) return;
    std::vector<double> ratios;
    for (const auto& [repetition, time] : top->second) {
      const auto paired = bottom->second.find(repetition);
      if (paired != bottom->second.end() && paired->second > 0) ratios.push_back(time / paired->second);
    }
    if (ratios.empty()) return;
    std::sort(ratios.begin(), ratios.end());
    fmt::print("{}: {:.3f} / {:.3f} / {:.3f} (min / median / max of the ratios of {} paired repetitions)\n",
               label, ratios.front(), Median(ratios), ratios.back(), ratios.size());
  }

  // Prints "name: min / median / max" of the benchmark's times in its unit.
  void PrintTimes(const std::string& name, const char* unit) const {
    const auto found = times_.find(name);
    if (found == times_.end()) return;
    std::vector<double> times;
    for (const auto& [repetition, time] : found->second) times.push_back(time);
    std::sort(times.begin(), times.end());
    fmt::print("{}: {:.2f} / {:.2f} / {:.2f} {} (min / median / max)\n", name, times.front(), Median(times),
               times.back(), unit);
  }

 private:
  static double Median(const std::vector<double>& sorted) {
    const std::size_t half = sorted.size() / 2;
    return sorted.size() % 2 == 1 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2;
  }

  // Each benchmark's real time by repetition.
  std::map<std::string, std::map<std::int64_t, double>> times_;
};

}  // namespace kiv::bench
