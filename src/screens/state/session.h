#pragma once
// What every screen works with: the machine and the program state.
#include "state/program_state.h"
#include "platform/platform.h"

namespace lobecad::state {

struct Session {
  platform::Platform& io;
  ProgramState& state;
};

}  // namespace lobecad::state
