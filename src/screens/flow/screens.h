#pragma once
// The screens of the program's spine. Each runs from its entry to the point
// where the flow moves on and returns that point to the dispatcher.
#include "state/flow_point.h"
#include "state/session.h"

namespace lobecad::flow {

// Once: colours, character sets, the current directory; then the restart point.
state::FlowPoint runStartup(state::Session& session);
// The welcome screen with "Program Options"; resets the design-related state.
state::FlowPoint runRestart(state::Session& session);
// LF5; the after-load point or, when given up, the restart point.
state::FlowPoint runLoadStep(state::Session& session);
// A loaded design: its units, then the table editor.
state::FlowPoint runAfterLoad(state::Session& session);
// Element count, unit system and default diameter of a new design.
state::FlowPoint runNewDesign(state::Session& session);
// The element table editor's redisplay entry; an accepted table is converted.
state::FlowPoint runTableEditor(state::Session& session);
// The main-menu entry and its dispatch.
state::FlowPoint runMainMenu(state::Session& session);
// "  Save Design    ": SF6 and the saved-as notice.
state::FlowPoint runSaveSequence(state::Session& session);

}  // namespace lobecad::flow
