#include "nec/nec_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <thread>
#include <vector>

#include "nec/nec_error.h"
#include "platform/host_file.h"

namespace lobecad::nec {

namespace {

namespace fs = std::filesystem;

constexpr const char* deckName = "yagi.nec";
constexpr const char* outputName = "yagi.out";
constexpr const char* logName = "nec2c.log";

[[noreturn]] void fail(NecFailure failure, const std::string& message) { throw NecError(failure, message); }

// nec2c's output: empty when there is none; past the limit, a failure of its own.
std::string readOutput(const fs::path& path) {
  try {
    return platform::readWholeFile(path, nec2cOutputLimit);
  } catch (const platform::HostFileError& e) {
    if (e.step() == platform::HostStep::tooLarge)
      fail(NecFailure::unreadableRun,
           "nec2c's output is larger than " + std::to_string(nec2cOutputLimit >> 20) + " MiB, past the size limit");
    return {};
  }
}

// The run's own folder; a TMPDIR that is missing or shut is said plainly.
platform::TemporaryFolder makeFolder() {
  try {
    return platform::TemporaryFolder("lobecad-nec");
  } catch (const platform::HostFileError& e) {
    fail(NecFailure::nec2cFailed, e.what());
  }
}

std::string readLog(const fs::path& path) {
  try {
    return platform::readWholeFile(path, 1 << 20);
  } catch (const platform::HostFileError&) {
    return {};
  }
}

// The last line that says something, for the message of a failed run.
std::string lastLine(const std::string& text) {
  std::size_t end = text.find_last_not_of(" \t\r\n");
  if (end == std::string::npos) return {};
  std::size_t start = text.find_last_of('\n', end);
  start = start == std::string::npos ? 0 : start + 1;
  std::string line = text.substr(start, end - start + 1);
  line.erase(0, line.find_first_not_of(" \t"));
  return line.substr(0, 200);
}

// While nec2c runs, a stop request waits here until the child is gone and the
// folder removed.
volatile std::sig_atomic_t stopSignal = 0;
extern "C" void noteStop(int signal) { stopSignal = signal; }

class StopSignals {
 public:
  StopSignals() {
    struct sigaction action {};
    action.sa_handler = noteStop;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(signals_); ++i) ::sigaction(signals_[i], &action, &previous_[i]);
  }
  ~StopSignals() {
    for (std::size_t i = 0; i < std::size(signals_); ++i) ::sigaction(signals_[i], &previous_[i], nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  static constexpr int signals_[3] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction previous_[3]{};
};

class SpawnAttributes {
 public:
  SpawnAttributes() {
    posix_spawnattr_init(&attributes_);
    // A group of its own, so that a stop ends whatever nec2c (or a wrapper
    // script in its place) started; and the file-size limit ends it rather
    // than leaving a cut output, whatever this process ignores.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    posix_spawnattr_setpgroup(&attributes_, 0);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_{};
};

class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
};

// Whatever is left of nec2c's group, the leader reaped or not.
void endGroup(pid_t group) { ::kill(-group, SIGKILL); }

// The exit status, or a failure for a signal, a timeout or a stop request.
int waitFor(pid_t child, const Nec2cProgram& program) {
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::seconds(program.timeoutSeconds);
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) {
      endGroup(child);
      // Ctrl-C may have reached nec2c too, which may end first.
      if (stopSignal != 0) return -1;
      if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ)
        fail(NecFailure::unreadableRun, "nec2c's output went past the file-size limit (ulimit -f)");
      if (WIFSIGNALED(status))
        fail(NecFailure::nec2cFailed, "nec2c was ended by signal " + std::to_string(WTERMSIG(status)));
      return WEXITSTATUS(status);
    }
    if (done < 0 && errno != EINTR) fail(NecFailure::nec2cFailed, std::string("lost nec2c: ") + std::strerror(errno));
    const auto now = std::chrono::steady_clock::now();
    const bool late = now > deadline;
    if (late || stopSignal != 0) {
      endGroup(child);
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      if (late)
        fail(NecFailure::nec2cFailed, "nec2c did not finish within " + std::to_string(program.timeoutSeconds) + " s");
      return -1;
    }
    if (program.waiting) program.waiting(std::chrono::duration<double>(now - start).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

std::string runNec2c(const std::string& deck, const Nec2cProgram& program) {
  int stoppedBy = 0;
  std::string output;
  {
    const platform::TemporaryFolder folder = makeFolder();
    try {
      platform::writeFileAtomically(folder.path() / deckName, deck, platform::Replace::yes);
    } catch (const platform::HostFileError& e) {
      fail(NecFailure::nec2cFailed, std::string("cannot write the deck for nec2c: ") + e.what());
    }

    SpawnActions actions;
    const std::string log = (folder.path() / logName).string();
    posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(actions.get(), STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(actions.get(), folder.path().c_str());
    std::vector<std::string> words{program.name, "-i", deckName, "-o", outputName};
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    stopSignal = 0;
    const StopSignals stops;
    pid_t child = 0;
    const SpawnAttributes attributes;
    const int spawned =
        ::posix_spawnp(&child, program.name.c_str(), actions.get(), attributes.get(), argv.data(), environ);
    if (spawned == ENOENT) fail(NecFailure::missingNec2c, nec2cInstallHint);
    if (spawned != 0) fail(NecFailure::nec2cFailed, "cannot start " + program.name + ": " + std::strerror(spawned));
    const int status = waitFor(child, program);
    stoppedBy = stopSignal;
    if (stoppedBy == 0) {
      output = readOutput(folder.path() / outputName);
      if (status != 0) {
        std::string why = lastLine(readLog(log));
        if (why.empty()) why = lastLine(output);
        fail(NecFailure::nec2cFailed,
             "nec2c failed (exit status " + std::to_string(status) + ")" + (why.empty() ? "" : ": " + why));
      }
      if (output.empty()) fail(NecFailure::unreadableRun, "nec2c wrote no output");
    }
  }
  if (stoppedBy != 0) {
    // The signal's own disposition decides, as if it had come a moment later.
    ::raise(stoppedBy);
    fail(NecFailure::nec2cFailed, "nec2c was stopped by signal " + std::to_string(stoppedBy));
  }
  return output;
}

}  // namespace lobecad::nec
