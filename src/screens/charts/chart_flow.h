#pragma once
// After a sweep: the Smith chart prompts and the "Options" menu.
#include "state/flow_point.h"
#include "state/session.h"

namespace lobecad::charts {

state::FlowPoint runChartPrompt(state::Session& session);
state::FlowPoint runChartOptions(state::Session& session);

}  // namespace lobecad::charts
