#pragma once
// The flow's own code names the state's types without their namespace.
#include "state/flow_point.h"
#include "state/out_of_range.h"
#include "state/program_state.h"
#include "state/session.h"

namespace lobecad::flow {

using state::FlowPoint;
using state::ProgramState;
using state::Session;
using state::showOutOfRange;

}  // namespace lobecad::flow
