#pragma once
// Ctrl-C during long work, and SIGTERM and SIGHUP as timeout, systemd and CI
// send them: inside a scope the signal only raises a flag, which the work
// polls to stop cleanly and keep what it has done; outside it the signal keeps
// its ordinary meaning. A signal ignored when the scope begins (nohup) stays
// ignored.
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
  // The signal that stopped the work ("Ctrl-C", "SIGTERM", "SIGHUP"); empty when none did.
  static const char* stoppedBy();
};

}  // namespace lobecad::cli
