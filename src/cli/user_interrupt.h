#pragma once
// Ctrl-C during long work: inside a scope the signal only raises a flag, which
// the work polls to stop cleanly and keep what it has done; outside it the
// signal keeps its ordinary meaning.
#include <atomic>

namespace lobecad::cli {

class InterruptScope {
 public:
  InterruptScope();
  ~InterruptScope();
  InterruptScope(const InterruptScope&) = delete;
  InterruptScope& operator=(const InterruptScope&) = delete;

  // Set from the signal handler, so lock-free.
  static const std::atomic<bool>& requested();
};

}  // namespace lobecad::cli
