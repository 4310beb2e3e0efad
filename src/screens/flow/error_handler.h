#pragma once
// The central error handler: every run-time failure ends up here, is shown on
// row 22, and the program resumes at a fixed point of the flow.
#include "core/runtime_error.h"
#include "state/flow_point.h"
#include "state/session.h"

namespace lobecad::flow {

// The message for an error code (53 has its own path and is not shown this way).
const char* errorMessage(int code);
// The message for a failure: its code's, unless its site has one of its own.
const char* errorMessage(const core::RuntimeError& error);

// Shows the failure and returns the point to resume at. A failure inside the
// handler itself is shown with its own message and resumes at the restart point.
state::FlowPoint handleRuntimeError(state::Session& session, const core::RuntimeError& error);

}  // namespace lobecad::flow
