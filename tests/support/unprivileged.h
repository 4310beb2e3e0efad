#pragma once
// Permission checks do not apply to root, and CI runs the tests as root: a
// test of a refused write runs its piece in a child process that has given up
// root for the ordinary user nobody, so that it runs under both.
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace lobecad::testsupport {

inline constexpr uid_t nobodyId = 65534;

// The exit status of a child that could not give up root.
inline constexpr int cannotSwitch = 125;

inline bool runningAsRoot() { return ::geteuid() == 0; }

// Hands the folder and everything below it to nobody, when running as root,
// so that the user the child becomes owns what the test set up.
inline void giveToNobody(const std::filesystem::path& folder) {
  if (!runningAsRoot()) return;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    (void)::lchown(e.path().c_str(), nobodyId, nobodyId);
  (void)::lchown(folder.c_str(), nobodyId, nobodyId);
}

// In a child process: gives up root for nobody for good (groups, group, user;
// then root cannot be taken back). False when that failed; without root there
// is nothing to give up.
inline bool becomeNobody() {
  if (!runningAsRoot()) return true;
  if (::setgroups(0, nullptr) != 0 || ::setgid(nobodyId) != 0 || ::setuid(nobodyId) != 0) return false;
  return ::setuid(0) != 0;
}

// Runs `piece` in a child process as nobody (as the user running the tests
// when that is not root) and returns what it returned, or what went wrong in
// the child; nothing when the child could not give up root.
inline std::optional<std::string> runAsNobody(const std::function<std::string()>& piece) {
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return std::nullopt;
  }
  if (child == 0) {
    ::close(fds[0]);
    if (!becomeNobody()) ::_exit(cannotSwitch);
    std::string said;
    try {
      said = piece();
    } catch (const std::exception& e) {
      said = std::string("the child stopped with an exception: ") + e.what();
    } catch (...) {
      said = "the child stopped with an exception";
    }
    std::size_t done = 0;
    while (done < said.size()) {
      const ssize_t n = ::write(fds[1], said.data() + done, said.size() - done);
      if (n <= 0) ::_exit(122);
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string said;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == cannotSwitch) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return said + " (the child ended with wait status " + std::to_string(status) + ")";
  return said;
}

}  // namespace lobecad::testsupport
