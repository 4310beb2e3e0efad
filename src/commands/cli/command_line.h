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

// The arguments parsed and checked as runCommandLine does, and nothing run:
// the exit code of the parse (0 when the subcommand would run), help and
// usage errors written as runCommandLine writes them.
int parseCommandLine(int argc, const char* const* argv, Streams streams);

}  // namespace lobecad::cli
