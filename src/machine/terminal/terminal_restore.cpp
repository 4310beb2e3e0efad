#include "terminal/terminal_restore.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <vector>

#include "platform/keyboard.h"

namespace lobecad::terminal {

namespace {

std::vector<std::function<void()>>& undoSteps() {
  static std::vector<std::function<void()>> steps;
  return steps;
}

// State the signal handlers read: fixed-size, written before the handlers are
// installed or while the signals they guard are harmless.
char emergencyBytes[256];
std::size_t emergencyLength = 0;
int emergencyFd = -1;
termios savedModes{};
int savedModesFd = -1;
volatile std::sig_atomic_t emergencyDone = 0;
volatile std::sig_atomic_t pendingSignal = 0;
bool pendingSignalThrown = false;

// Time the program gets, once it has seen the signal, to rescue the design.
constexpr unsigned rescueSeconds = 5;

void emergencyRestore() {
  if (emergencyDone) return;
  emergencyDone = 1;
  if (emergencyFd >= 0 && emergencyLength > 0) {
    const char* p = emergencyBytes;
    std::size_t left = emergencyLength;
    while (left > 0) {
      ssize_t n = write(emergencyFd, p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
  }
  if (savedModesFd >= 0) tcsetattr(savedModesFd, TCSAFLUSH, &savedModes);
}

// Ends the process by `sig` with its default action.
[[noreturn]] void dieBy(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);
}

void onFatalSignal(int sig) {
  emergencyRestore();
  dieBy(sig);
}

void onTerminationSignal(int sig) {
  // A hang-up often comes twice (from the kernel and again from the shell) and
  // a lost terminal is noted before its signal: a repeat must not cut the
  // rescue short. The alarm already set still ends a program that is stuck.
  if (pendingSignal != 0) return;
  pendingSignal = sig;
  alarm(2);
}

void onAlarm(int) {
  if (pendingSignal == 0) return;
  emergencyRestore();
  dieBy(pendingSignal);
}

void install(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocked read returns, so the signal is seen
  sigaction(sig, &sa, nullptr);
}

}  // namespace

void registerUndo(std::function<void()> undo) { undoSteps().push_back(std::move(undo)); }

void restoreTerminal() {
  auto& steps = undoSteps();
  while (!steps.empty()) {
    auto step = std::move(steps.back());
    steps.pop_back();
    step();
  }
}

void setEmergencyRestore(int fd, const std::string& bytes) {
  std::size_t n = std::min(bytes.size(), sizeof emergencyBytes);
  // NOLINTNEXTLINE(bugprone-not-null-terminated-result): bytes for write(), kept with their length
  std::memcpy(emergencyBytes, bytes.data(), n);
  emergencyLength = n;
  emergencyFd = fd;
}

void saveTerminalModes(int fd) {
  if (tcgetattr(fd, &savedModes) == 0) savedModesFd = fd;
}

void installSignalHandlers() {
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSYS, SIGTRAP, SIGXCPU}) install(sig, onFatalSignal);
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGIO, SIGPWR})
    install(sig, onTerminationSignal);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig, onTerminationSignal);
  install(SIGALRM, onAlarm);
  for (int sig : {SIGPIPE, SIGXFSZ}) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(sig, &ignore, nullptr);
  }
}

void actOnPendingSignal() {
  const int sig = pendingSignal;
  if (sig == 0 || pendingSignalThrown) return;
  pendingSignalThrown = true;
  alarm(rescueSeconds);
  throw platform::SessionEnded{sig, {}};
}

void noteTerminalLost() {
  if (pendingSignal == 0) pendingSignal = SIGHUP;
}

void endBySignal(int sig) {
  alarm(0);
  restoreTerminal();
  emergencyDone = 1;
  dieBy(sig);
}

}  // namespace lobecad::terminal
