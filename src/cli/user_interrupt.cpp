/*
 * Routes SIGINT to a flag while a scope lives, then restores the earlier action. Scopes must not
 * nest, as they share savedAction.
 */
#include "cli/user_interrupt.h"

#include <csignal>

namespace lobecad::cli {

namespace {

std::atomic<bool> interruptFlag{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler sets the flag");

struct sigaction savedAction {};

void onInterrupt(int) { interruptFlag.store(true); }

}  // namespace

InterruptScope::InterruptScope() {
  // Cleared before the handler goes in, so a Ctrl-C from an earlier scope cannot stop this one.
  interruptFlag.store(false);
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &savedAction);
}

InterruptScope::~InterruptScope() { sigaction(SIGINT, &savedAction, nullptr); }

const std::atomic<bool>& InterruptScope::requested() { return interruptFlag; }

}  // namespace lobecad::cli
