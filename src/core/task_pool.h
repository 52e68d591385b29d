#pragma once
// Runs independent tasks on a few threads, and reports a failure as running
// them one after another would have: the exception of the first failing task
// in index order.
#include <cstddef>
#include <functional>

namespace kiv {

// The cores this process may run on, at least 1.
std::size_t UsableCores();

// Runs task(0) .. task(count - 1), each at most once, on up to `threads`
// threads (the calling thread among them, so 0 or 1 runs them all here).
// Tasks start in index order. When tasks throw, the exception of the lowest
// index is rethrown once every thread has stopped, and the tasks above it that
// had not started by then are skipped, as they would never have run.
void RunIndependentTasks(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& task);

}  // namespace kiv
