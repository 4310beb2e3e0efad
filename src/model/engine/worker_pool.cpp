#include "engine/worker_pool.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lobecad::engine {

namespace {

// A worker that finished a job, and a caller waiting for its last items,
// spin this long before they sleep: waking a sleeping thread costs tens of
// microseconds on a busy machine, so sweeps that follow each other at once
// (a long sweep in chunks, the optimizer's studies) find the workers awake.
constexpr auto spinTime = std::chrono::microseconds(200);

void pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// True when ready() became true within spinTime.
template <typename Ready>
bool spinUntil(Ready ready) {
  const auto until = std::chrono::steady_clock::now() + spinTime;
  for (unsigned n = 1;; ++n) {
    if (ready()) return true;
    if (n % 64 == 0 && std::chrono::steady_clock::now() >= until) return false;
    pause();
  }
}

// A worker sleeps on its own word, so that a job wakes exactly the workers it
// asks for: a shared condition variable's notify_all costs every sleeper's
// wake-up, whether it finds work or not.
struct alignas(64) WorkerSlot {
  std::atomic<std::uint32_t> generation{0};
};

// NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding): the shared words sit on cache lines of their own
class WorkerPool {
 public:
  explicit WorkerPool(int capacity) : capacity_(capacity), slots_(std::make_unique<WorkerSlot[]>(capacity)) {}

  ~WorkerPool() {
    stop_.store(true, std::memory_order_release);
    for (std::size_t w = 0; w < threads_.size(); ++w) {
      slots_[w].generation.fetch_add(1, std::memory_order_acq_rel);
      slots_[w].generation.notify_one();
    }
    for (std::thread& t : threads_) t.join();
  }

  int capacity() const { return capacity_; }
  int started() const { return started_.load(std::memory_order_relaxed); }

  // False when another job holds the pool.
  bool run(int count, int helpers, const std::function<void(int)>& task) {
    std::unique_lock job(jobMutex_, std::try_to_lock);
    if (!job.owns_lock()) return false;
    start(helpers);
    const std::uint32_t generation = ++generation_;
    task_ = &task;
    done_.store(0, std::memory_order_relaxed);
    // The count before the first index, each word tagged with the job, so
    // that no worker can pair an index of one job with the count of another.
    count_.store(static_cast<std::uint64_t>(generation) << 32 | static_cast<std::uint32_t>(count),
                 std::memory_order_release);
    claim_.store(static_cast<std::uint64_t>(generation) << 32, std::memory_order_release);
    for (int w = 0; w < helpers; ++w) {
      slots_[w].generation.store(generation, std::memory_order_release);
      slots_[w].generation.notify_one();
    }
    drain(generation);
    // The items, not the workers: a worker that wakes after the last item
    // finds none left and sleeps again without the caller waiting for it.
    spinUntil([&] { return done_.load(std::memory_order_acquire) >= count; });
    for (int done = done_.load(std::memory_order_acquire); done < count; done = done_.load(std::memory_order_acquire)) {
      done_.wait(done, std::memory_order_acquire);
    }
    return true;
  }

 private:
  // Starts workers until there are `wanted`, the calling thread holding the job.
  void start(int wanted) {
    if (static_cast<int>(threads_.size()) >= wanted) return;
    // The workers block every signal (they inherit the mask they are started
    // with), so that signals meant for the program reach the thread that
    // handles them, the one that reads the keyboard too.
    sigset_t all;
    sigset_t saved;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &saved);
    while (static_cast<int>(threads_.size()) < wanted) {
      const int w = static_cast<int>(threads_.size());
      threads_.emplace_back([this, w] { work(w); });
    }
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    started_.store(static_cast<int>(threads_.size()), std::memory_order_relaxed);
  }

  // The next index of job `generation`, or -1 when it has none left. The job
  // is tagged in the same word as its next index, so that a worker late from
  // an earlier job can never take an index of a later one; and its count is
  // read with the same tag, so that an index is taken only while it is one of
  // the job's that no one has taken, the job still running.
  int claim(std::uint32_t generation, int& count) {
    std::uint64_t c = claim_.load(std::memory_order_acquire);
    for (;;) {
      if (static_cast<std::uint32_t>(c >> 32) != generation) return -1;
      const std::uint64_t tagged = count_.load(std::memory_order_acquire);
      if (static_cast<std::uint32_t>(tagged >> 32) != generation) return -1;
      count = static_cast<int>(tagged & 0xffffffffU);
      const int next = static_cast<int>(c & 0xffffffffU);
      if (next >= count) return -1;
      if (claim_.compare_exchange_weak(c, c + 1, std::memory_order_acq_rel, std::memory_order_acquire)) return next;
    }
  }

  void drain(std::uint32_t generation) {
    int count = 0;
    for (int i = claim(generation, count); i >= 0; i = claim(generation, count)) {
      // The job cannot end while index i is not done, so its task is still
      // the one published with it.
      (*task_)(i);
      if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == count) done_.notify_one();
    }
  }

  void work(int index) {
    std::atomic<std::uint32_t>& mine = slots_[index].generation;
    std::uint32_t seen = 0;
    for (;;) {
      spinUntil([&] { return mine.load(std::memory_order_acquire) != seen; });
      mine.wait(seen, std::memory_order_acquire);
      seen = mine.load(std::memory_order_acquire);
      if (stop_.load(std::memory_order_acquire)) return;
      drain(seen);
    }
  }

  const int capacity_;
  std::unique_ptr<WorkerSlot[]> slots_;
  std::mutex jobMutex_;
  std::vector<std::thread> threads_;  // grown under jobMutex_
  std::atomic<int> started_{0};
  std::uint32_t generation_ = 0;  // under jobMutex_
  const std::function<void(int)>* task_ = nullptr;
  alignas(64) std::atomic<std::uint64_t> claim_{0};
  alignas(64) std::atomic<int> done_{0};
  std::atomic<std::uint64_t> count_{0};  // the job's tag, then its count
  std::atomic<bool> stop_{false};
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

int startedWorkers() { return pool().started(); }

void runOnWorkers(int count, int threads, const std::function<void(int)>& task) {
  if (count <= 0) return;
  if (threads > count) threads = count;
  if (threads > 1) {
    WorkerPool& p = pool();
    const int helpers = threads - 1 < p.capacity() ? threads - 1 : p.capacity();
    if (helpers > 0 && p.run(count, helpers, task)) return;
  }
  for (int i = 0; i < count; ++i) task(i);
}

}  // namespace lobecad::engine
