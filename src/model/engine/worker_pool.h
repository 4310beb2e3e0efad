#pragma once
// A few worker threads, started as jobs first need them and kept, that share
// out the indices of one job with the calling thread. Starting threads for
// every sweep would cost more than a small sweep itself.
#include <functional>

namespace lobecad::engine {

// Calls task(i) for every i in [0, count), on up to `threads` threads in all
// (the caller's included), and returns when every call has returned. The task
// must not throw. Only as many workers as there are indices beyond the
// caller's first are woken, and the caller takes indices too. While another
// job holds the pool, the caller runs its own job alone, so nested or
// concurrent callers never wait on each other.
void runOnWorkers(int count, int threads, const std::function<void(int)>& task);

// The threads the machine runs at once (at least 1).
int hardwareThreads();

// The pool's threads started so far: a one-shot process that never runs a
// large job never pays for starting them.
int startedWorkers();

}  // namespace lobecad::engine
