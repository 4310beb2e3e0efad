#pragma once
// "  Maximize       ": the method and element menus and the optimizer's run.
#include "state/flow_point.h"
#include "state/session.h"

namespace lobecad::studies {

// " Maximize design" with its method menu.
state::FlowPoint runMaximizeScreen(state::Session& session);
// The method menu alone, over the current screen.
state::FlowPoint runMaximizeMethodMenu(state::Session& session);

}  // namespace lobecad::studies
