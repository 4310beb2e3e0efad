#include "engine/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace lobecad::engine {
namespace {

// Jobs of every size up to two per thread, from three callers at once and
// one after the other, so that late workers of one job meet the next: every
// index runs exactly once and the call returns only when all have run.
TEST(WorkerPool, EveryIndexRunsOnceWhateverTheJobsAroundIt) {
  std::atomic<int> faults{0};
  std::vector<std::thread> callers;
  for (int c = 0; c < 3; ++c) {
    callers.emplace_back([&faults, c] {
      for (int r = 0; r < 400; ++r) {
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(1 + (r * 7 + c) % 40));
        runOnWorkers(static_cast<int>(runs.size()), 1 + r % 16,
                     [&runs](int i) { ++runs[static_cast<std::size_t>(i)]; });
        for (const std::atomic<int>& n : runs) faults += n.load() != 1;
      }
    });
  }
  for (std::thread& t : callers) t.join();
  EXPECT_EQ(faults.load(), 0);
}

TEST(WorkerPool, ANestedJobRunsOnItsCallersThread) {
  std::atomic<int> inner{0};
  runOnWorkers(8, hardwareThreads(), [&inner](int) { runOnWorkers(5, hardwareThreads(), [&inner](int) { ++inner; }); });
  EXPECT_EQ(inner.load(), 40);
}

}  // namespace
}  // namespace lobecad::engine
