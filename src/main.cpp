// LOBECAD: without arguments, takes over the terminal, runs the program, and
// gives the terminal back as it found it, however the program ends; with
// arguments, the command line. A design that was not saved is rescued into a
// file first when the program is ended from outside, or left from the notice
// of a terminal too small for it.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "cli/command_line.h"
#include "files/rescue_file.h"
#include "flow/dispatcher.h"
#include "state/program_state.h"
#include "state/session.h"
#include "terminal/terminal_platform.h"
#include "terminal/terminal_restore.h"

namespace {

using namespace lobecad;

// Never throws: the rescue is the last thing a dying program does.
std::string rescue(state::Session& s) {
  try {
    const auto& st = s.state;
    return files::rescueDesign(s.io.files, st.files.currentDirectory, st.design, st.files.keptDesign, s.io.clock.now());
  } catch (const std::exception& e) {
    return std::string("the design that was not saved could not be written: ") + e.what();
  }
}

void tell(const std::string& line) {
  if (!line.empty()) std::fprintf(stderr, "LOBECAD: %s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) return cli::runCommandLine(argc, argv, {std::cin, std::cout, std::cerr});
  try {
    terminal::TerminalPlatform machine;
    state::ProgramState state;
    state::Session session{machine.io(), state};
    try {
      flow::runProgram(session, {}, flow::ProgramFaults::showAndGoOn);
    } catch (const platform::SessionEnded& ended) {
      const std::string rescued = rescue(session);
      machine.restore();
      tell(ended.why);
      tell(rescued);
      if (ended.signal == 0) return 0;
      terminal::endBySignal(ended.signal);
    } catch (const std::exception& e) {
      const std::string rescued = rescue(session);
      machine.restore();
      tell(e.what());
      tell(rescued);
      return 1;
    }
    machine.restore();
  } catch (const std::exception& e) {
    terminal::restoreTerminal();
    tell(e.what());
    return 1;
  } catch (...) {
    terminal::restoreTerminal();
    tell("stopped by an unexpected error");
    return 1;
  }
  return 0;
}
