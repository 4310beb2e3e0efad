#pragma once
// The blinking out-of-range notice of the frequency entries.
#include "state/session.h"

namespace lobecad::state {

// " >>>>>   OUT OF RANGE   <<<<< " at (row, 25) in blinking black on light grey
// for two seconds; the row is left blank and the colours at (fg, bg).
void showOutOfRange(Session& session, int row);

}  // namespace lobecad::state
