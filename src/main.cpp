// LOBECAD: takes over the terminal, runs the program, and gives the terminal
// back as it found it, however the program ends.
#include <cstdio>
#include <exception>

#include "flow/dispatcher.h"
#include "state/program_state.h"
#include "state/session.h"
#include "terminal/terminal_platform.h"
#include "terminal/terminal_restore.h"

int main() {
  using namespace lobecad;
  try {
    terminal::TerminalPlatform machine;
    state::ProgramState state;
    state::Session session{machine.io(), state};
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
