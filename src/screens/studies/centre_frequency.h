#pragma once
// "Center VSWR Frequency (mHz)" after a sweep: the reference point of the VSWR
// column, then the chart prompt.
#include "state/flow_point.h"
#include "state/session.h"

namespace lobecad::studies {

// Entered with the cursor on the row below the sweep table.
state::FlowPoint runCentreFrequency(state::Session& session);

}  // namespace lobecad::studies
