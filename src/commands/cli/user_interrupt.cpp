/*
 * Swaps in a handler for the stop signals while a scope object lives and puts the earlier actions
 * back at its end. The saved actions are shared, so only one scope may be alive at a time.
 */
#include "cli/user_interrupt.h"

#include <csignal>
#include <iterator>

namespace lobecad::cli {

namespace {

std::atomic<bool> interruptFlag{false};
std::atomic<int> interruptSignal{0};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler sets the flag");
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler sets the signal");

constexpr int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction savedActions[std::size(stopSignals)]{};

void onInterrupt(int sig) {
  int none = 0;
  // The first signal is kept and later ones do not replace it. It is stored before the flag, so
  // work that sees the flag can already name the signal.
  interruptSignal.compare_exchange_strong(none, sig);
  interruptFlag.store(true);
}

}  // namespace

InterruptScope::InterruptScope() {
  // Cleared before the handlers go in, or a signal arriving in between would be lost.
  interruptFlag.store(false);
  interruptSignal.store(0);
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(stopSignals); ++i) {
    sigaction(stopSignals[i], nullptr, &savedActions[i]);
    if (savedActions[i].sa_handler != SIG_IGN) sigaction(stopSignals[i], &action, nullptr);
  }
}

InterruptScope::~InterruptScope() {
  for (std::size_t i = 0; i < std::size(stopSignals); ++i) sigaction(stopSignals[i], &savedActions[i], nullptr);
}

const std::atomic<bool>& InterruptScope::requested() { return interruptFlag; }

const char* InterruptScope::stoppedBy() {
  switch (interruptSignal.load()) {
    case SIGINT: return "Ctrl-C";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "";
  }
}

}  // namespace lobecad::cli
