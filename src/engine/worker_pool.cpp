#include "engine/worker_pool.h"

#include <pthread.h>

#include <atomic>
#include <csignal>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace lobecad::engine {

namespace {

class WorkerPool {
 public:
  explicit WorkerPool(int workers) {
    // The workers block every signal (they inherit the mask they are started
    // with), so that signals meant for the program reach the thread that
    // handles them, the one that reads the keyboard too.
    sigset_t all;
    sigset_t saved;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &saved);
    for (int w = 0; w < workers; ++w) threads_.emplace_back([this, w] { work(w); });
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  }

  ~WorkerPool() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  int workers() const { return static_cast<int>(threads_.size()); }

  // False when another job holds the pool.
  bool run(int count, int helpers, const std::function<void(int)>& task) {
    std::unique_lock job(jobMutex_, std::try_to_lock);
    if (!job.owns_lock()) return false;
    {
      std::lock_guard lock(mutex_);
      task_ = &task;
      count_ = count;
      next_.store(0);
      helpers_ = helpers;
      active_ = helpers;
      ++generation_;
    }
    wake_.notify_all();
    drain(task, count);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return active_ == 0; });
    task_ = nullptr;
    return true;
  }

 private:
  void drain(const std::function<void(int)>& task, int count) {
    for (int i = next_.fetch_add(1); i < count; i = next_.fetch_add(1)) task(i);
  }

  void work(int index) {
    std::uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
      if (index >= helpers_) continue;
      const std::function<void(int)>& task = *task_;
      const int count = count_;
      lock.unlock();
      drain(task, count);
      lock.lock();
      if (--active_ == 0) done_.notify_one();
    }
  }

  std::mutex jobMutex_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::vector<std::thread> threads_;
  const std::function<void(int)>* task_ = nullptr;
  int count_ = 0;
  std::atomic<int> next_{0};
  int helpers_ = 0;
  int active_ = 0;
  std::uint64_t generation_ = 0;
  bool stop_ = false;
};

WorkerPool& pool() {
  static WorkerPool instance(hardwareThreads() - 1);
  return instance;
}

}  // namespace

int hardwareThreads() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

void runOnWorkers(int count, int threads, const std::function<void(int)>& task) {
  if (count <= 0) return;
  if (threads > count) threads = count;
  if (threads > 1) {
    WorkerPool& p = pool();
    const int helpers = threads - 1 < p.workers() ? threads - 1 : p.workers();
    if (helpers > 0 && p.run(count, helpers, task)) return;
  }
  for (int i = 0; i < count; ++i) task(i);
}

}  // namespace lobecad::engine
