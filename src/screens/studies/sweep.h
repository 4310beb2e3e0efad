#pragma once
// "  Gain vs. Freq. ": 20 analyses from a start frequency and an increment, the
// centre frequency and the VSWR column.
#include "state/flow_point.h"
#include "state/session.h"

namespace lobecad::studies {

state::FlowPoint runSweep(state::Session& session);
// The sweep again from the stored start and increment, asking nothing.
state::FlowPoint runSweepRepeat(state::Session& session);

// The stop of a sweep after Escape, or of the optimizer when its search ends:
// the error beep, the continue prompt, then the element table.
state::FlowPoint endAtTable(state::Session& session);

}  // namespace lobecad::studies
