#pragma once
// The screens of the program's spine. Each runs from its entry to the point
// where the flow moves on and returns that point to the dispatcher.
#include "flow/state_names.h"

namespace lobecad::flow {

// Once: colours, character sets, the current directory; then the restart point.
FlowPoint runStartup(Session& session);
// The welcome screen with "Program Options"; resets the design-related state.
FlowPoint runRestart(Session& session);
// LF5 with an empty answer; the after-load point or, when given up, the restart point.
FlowPoint runLoadStep(Session& session);
// A loaded design: its units, then the table editor.
FlowPoint runAfterLoad(Session& session);
// Element count, unit system and default diameter of a new design.
FlowPoint runNewDesign(Session& session);
// The element table editor's redisplay entry; an accepted table is converted.
FlowPoint runTableEditor(Session& session);
// The main-menu entry and its dispatch.
FlowPoint runMainMenu(Session& session);
// "  Save Design    ": SF6 and the saved-as notice.
FlowPoint runSaveSequence(Session& session);

}  // namespace lobecad::flow
