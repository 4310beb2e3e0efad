#pragma once
// The dispatcher: runs flow points one after the other from start-up to the
// end; a run-time error raised anywhere goes to the central error handler,
// which names the point to resume at.
#include <functional>

#include "flow/resume_guard.h"
#include "state/flow_point.h"
#include "state/session.h"

namespace lobecad::flow {

// Runs one flow point and returns the next.
state::FlowPoint runFlowPoint(state::Session& session, state::FlowPoint point);

// A failure that is no run-time error (an .at() out of range, a bad
// allocation) is a fault of the program. Tests and fuzzers must see it:
// runProgram lets it out. The released program shows it like a run-time
// error, 5 at site 599, and goes on.
enum class ProgramFaults { Raise, ShowAndGoOn };

// Runs the whole program from start-up until the quit confirmation ends it.
// beforeEach, when given, sees every flow point before it runs (the fuzzer
// checks the screen there). The error handler never loops without the user: a
// failure that comes back before any key resumes at the start screen, then
// with the built-in colours as well, and at last ends with
// UnrecoverableFailure. Tests may enter the loop at another point than
// start-up, on a state they have set up.
void runProgram(state::Session& session, const std::function<void(state::FlowPoint)>& beforeEach = {},
                ProgramFaults faults = ProgramFaults::Raise, state::FlowPoint start = state::FlowPoint::Startup);

}  // namespace lobecad::flow
