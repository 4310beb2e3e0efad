#pragma once
// "  Hard copy  ": the printed report of the design and the sweep.
#include <string>
#include <vector>

#include "core/calendar.h"
#include "state/flow_point.h"
#include "state/program_state.h"
#include "state/session.h"

namespace lobecad::charts {

// Asks for the header and prints the report; back to the chart options.
state::FlowPoint runHardCopy(state::Session& session);

// The report's lines as they go to the printer, with the state's header.
std::vector<std::string> reportLines(const state::ProgramState& state, const core::CalendarTime& now);

}  // namespace lobecad::charts
