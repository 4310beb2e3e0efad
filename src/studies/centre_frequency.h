#pragma once
// "Center VSWR Frequency (mHz)" after a sweep: the reference point of the VSWR
// column, then the chart prompt.
#include "flow/flow_point.h"
#include "flow/session.h"

namespace lobecad::studies {

// Entered with the cursor on the row below the sweep table.
flow::FlowPoint runCentreFrequency(flow::Session& session);

}  // namespace lobecad::studies
