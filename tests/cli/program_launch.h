#pragma once
// The built program started as a hostile user or a supervisor would: with
// descriptors, limits and the environment set up in the child, signalled
// while it works, and waited for with a deadline so that a hang fails the test
// rather than stopping it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace lobecad::cli::testing {

struct Launched {
  pid_t pid = -1;
};

// Starts lobecad with args in workDir; setUp runs in the child just before the
// program (descriptors, limits); environment adds NAME=VALUE settings.
inline Launched launchLobecad(const std::vector<std::string>& args, const std::string& workDir,
                              const std::function<void()>& setUp = {},
                              const std::vector<std::string>& environment = {}) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    if (chdir(workDir.c_str()) != 0) _exit(120);
    for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
    if (setUp) setUp();
    std::vector<char*> argv;
    std::string binary = LOBECAD_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(122);
  }
  return {child};
}

// The wait status, or -1 after killing a program that ran past the deadline.
inline int finish(const Launched& run, double seconds = 60) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (waitpid(run.pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(run.pid, SIGKILL);
      waitpid(run.pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return status;
}

// Whether the process has a handler for the signal, as /proc shows it.
inline bool catchesSignal(pid_t pid, int sig) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
  }
  return false;
}

// Waits until the condition holds or the process ends; false when it ended.
inline bool waitUntil(pid_t pid, const std::function<bool()>& condition, double seconds = 30) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
      return false;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// Gone for good: no such process, or one that is only waiting to be reaped.
inline bool processGone(pid_t pid) {
  if (kill(pid, 0) != 0) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto paren = text.rfind(')');
  return paren == std::string::npos || (paren + 2 < text.size() && text[paren + 2] == 'Z');
}

}  // namespace lobecad::cli::testing
