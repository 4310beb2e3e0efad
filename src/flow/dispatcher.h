#pragma once
// The dispatcher: runs flow points one after the other from start-up to the
// end; a run-time error raised anywhere goes to the central error handler,
// which names the point to resume at.
#include <functional>

#include "state/flow_point.h"
#include "state/session.h"

namespace lobecad::flow {

// Runs one flow point and returns the next.
state::FlowPoint runFlowPoint(state::Session& session, state::FlowPoint point);

// Runs the whole program from start-up until the quit confirmation ends it.
// beforeEach, when given, sees every flow point before it runs (the fuzzer
// checks the screen there).
void runProgram(state::Session& session, const std::function<void(state::FlowPoint)>& beforeEach = {});

}  // namespace lobecad::flow
