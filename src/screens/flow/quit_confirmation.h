#pragma once
// The question on the status bar before the program ends.
#include "state/session.h"

namespace lobecad::flow {

// Asks on row 25; Y or y ends the program (light grey on black, screen
// cleared) and returns true. Any other key redraws the status bar and returns
// false, so that the caller goes back to its own point.
bool runQuitConfirmation(state::Session& session);

}  // namespace lobecad::flow
