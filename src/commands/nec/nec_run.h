#pragma once
// nec2c run on a deck: in a fresh temporary folder (removed afterwards), in a
// process group of its own, with an argument vector and no shell, standard
// input from /dev/null and its own messages kept for the report of a failure.
#include <functional>
#include <string>

namespace lobecad::nec {

// The Debian package and how to get it, for the message of a missing nec2c.
inline constexpr const char* nec2cInstallHint =
    "nec2c is not installed; install the Debian package with: sudo apt-get install nec2c";

// Far more than any deck of twenty wires makes nec2c print.
inline constexpr std::size_t nec2cOutputLimit = std::size_t{64} << 20;

struct Nec2cProgram {
  std::string name = "nec2c";  // found on PATH unless it holds a '/'
  int timeoutSeconds = 300;
  // Called now and then while nec2c runs, with the seconds it has run.
  std::function<void(double)> waiting;
};

// The text nec2c wrote as its output file. Raises NecError: missingNec2c when
// the program cannot be found, nec2cFailed when it cannot be started, exits
// with a failure (the message holds its last line), dies by a signal, runs
// past the timeout or its folder cannot be made, unreadableRun when it leaves
// no output or one past the size limit. SIGINT, SIGTERM and SIGHUP during the
// run end nec2c's whole process group and remove the folder, then end this
// process as the signal would have; so do the timeout and a normal end, so
// that nothing nec2c started outlives it.
std::string runNec2c(const std::string& deck, const Nec2cProgram& program = {});

}  // namespace lobecad::nec
