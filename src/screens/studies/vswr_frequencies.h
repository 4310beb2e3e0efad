#pragma once
// " Set VSWR Frequencies": the maximizing frequency and the VSWR band, with the
// amateur-band defaults.
#include "state/flow_point.h"
#include "state/session.h"

namespace lobecad::studies {

// The full screen (from the main menu and from Escape in the element menu).
state::FlowPoint runVswrFrequencies(state::Session& session);
// The three prompts written over the current screen (Escape in the method menu).
state::FlowPoint runVswrFrequencyPrompts(state::Session& session);

}  // namespace lobecad::studies
