// LOBECAD: without arguments, takes over the terminal, runs the program, and
// gives the terminal back as it found it, however the program ends; with
// arguments, the command line.
#include <cstdio>
#include <exception>
#include <iostream>

#include "cli/command_line.h"
#include "flow/dispatcher.h"
#include "flow/program_state.h"
#include "flow/session.h"
#include "terminal/terminal_platform.h"
#include "terminal/terminal_restore.h"

int main(int argc, char** argv) {
  using namespace lobecad;
  if (argc > 1) return cli::runCommandLine(argc, argv, {std::cin, std::cout, std::cerr});
  try {
    terminal::TerminalPlatform machine;
    flow::ProgramState state;
    flow::Session session{machine.io(), state};
    flow::runProgram(session);
    machine.restore();
  } catch (const std::exception& e) {
    terminal::restoreTerminal();
    std::fprintf(stderr, "LOBECAD: %s\n", e.what());
    return 1;
  } catch (...) {
    terminal::restoreTerminal();
    std::fprintf(stderr, "LOBECAD: stopped by an unexpected error\n");
    return 1;
  }
  return 0;
}
