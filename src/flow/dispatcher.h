#pragma once
// The dispatcher: runs flow points one after the other from start-up to the
// end; a run-time error raised anywhere goes to the central error handler,
// which names the point to resume at.
#include <functional>
#include <stdexcept>

#include "flow/state_names.h"

namespace lobecad::flow {

// Runs one flow point and returns the next.
FlowPoint runFlowPoint(Session& session, FlowPoint point);

// The program could not go on: a failure came back at every safe point
// without the user pressing a key. The message names the last failure; the
// caller gives the terminal back and shows it on standard error.
class UnrecoverableFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs the whole program from start-up until the quit confirmation ends it.
// beforeEach, when given, sees every flow point before it runs (the fuzzer
// checks the screen there). The error handler never loops without the user: a
// failure that comes back before any key resumes at the start screen, then
// with the built-in colours as well, and at last ends with
// UnrecoverableFailure.
void runProgram(Session& session, const std::function<void(FlowPoint)>& beforeEach = {});

}  // namespace lobecad::flow
