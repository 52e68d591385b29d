// Independent tasks on a few threads: each runs once, and a failure is
// reported as a run one after another would report it.
#include "core/task_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace kiv {
namespace {

TEST(TaskPool, EveryTaskRunsOnceOnAnyNumberOfThreads) {
  EXPECT_GE(UsableCores(), 1u);
  for (const std::size_t threads : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{16}}) {
    SCOPED_TRACE(threads);
    std::vector<std::atomic<int>> runs(500);
    RunIndependentTasks(runs.size(), threads, [&](std::size_t k) { ++runs[k]; });
    for (std::size_t k = 0; k < runs.size(); ++k) EXPECT_EQ(runs[k].load(), 1) << k;
    RunIndependentTasks(0, threads, [](std::size_t) { FAIL() << "no task to run"; });
  }
}

// Several tasks fail: the lowest one's error comes back, every task below it
// ran, and none ran twice.
TEST(TaskPool, TheFirstFailureInIndexOrderIsReported) {
  for (const std::size_t threads : {std::size_t{1}, std::size_t{4}}) {
    SCOPED_TRACE(threads);
    std::vector<std::atomic<int>> runs(400);
    std::string message;
    try {
      RunIndependentTasks(runs.size(), threads, [&](std::size_t k) {
        ++runs[k];
        if (k == 350 || k == 123 || k == 124 || k == 200) throw std::runtime_error("task " + std::to_string(k));
      });
    } catch (const std::runtime_error& error) {
      message = error.what();
    }
    EXPECT_EQ(message, "task 123");
    for (std::size_t k = 0; k < runs.size(); ++k) {
      if (k <= 123) EXPECT_EQ(runs[k].load(), 1) << k;
      else EXPECT_LE(runs[k].load(), 1) << k;
    }
    // One after another, nothing past the failure starts.
    if (threads == 1) {
      for (std::size_t k = 124; k < runs.size(); ++k) EXPECT_EQ(runs[k].load(), 0) << k;
    }
  }
}

}  // namespace
}  // namespace kiv
