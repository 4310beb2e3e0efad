#pragma once
// "lobecad SUBCOMMAND [options]": the studies without the screens, for scripts.
#include <iostream>

namespace lobecad::cli {

struct Streams {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

// Parses the arguments, runs the subcommand and returns the exit code; every
// failure is one line on the error stream.
int runCommandLine(int argc, const char* const* argv, Streams streams);

}  // namespace lobecad::cli
