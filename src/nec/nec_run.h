#pragma once
// nec2c run on a deck: in a fresh temporary folder (removed afterwards), with an
// argument vector and no shell, standard input from /dev/null and its own
// messages kept for the report of a failure.
#include <string>

namespace lobecad::nec {

// The Debian package and how to get it, for the message of a missing nec2c.
inline constexpr const char* nec2cInstallHint =
    "nec2c is not installed; install the Debian package with: sudo apt-get install nec2c";

struct Nec2cProgram {
  std::string name = "nec2c";  // found on PATH unless it holds a '/'
  int timeoutSeconds = 300;
};

// The text nec2c wrote as its output file. Raises NecError: missingNec2c when
// the program cannot be found, nec2cFailed when it cannot be started, exits
// with a failure (the message holds its last line), dies by a signal or runs
// past the timeout, unreadableRun when it leaves no output. SIGINT, SIGTERM
// and SIGHUP during the run stop nec2c and remove the folder, then end this
// process as the signal would have.
std::string runNec2c(const std::string& deck, const Nec2cProgram& program = {});

}  // namespace lobecad::nec
