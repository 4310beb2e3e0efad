#pragma once
// The optimizer's decision after each cycle of three analyses: compare the
// objective with earlier ones, print a progress line, write the next trial
// dimension into the element table and ask for another cycle (AnotherCycle)
// or stop (Stop). A hill climb by constant factors: direction test, coarse walk,
// a quarter coarse step back, fine walk, and the best dimension kept.
#include "engine/result_table.h"
#include "platform/text_screen.h"
#include "state/program_state.h"
#include "state/session.h"
#include "ui/screen_colors.h"

namespace lobecad::studies {

enum class SearchDecision { anotherCycle, stop };

// DEL: sets the step sizes for coarse or fine steps and factor = 1 - direction x
// step of the dimension (no dimension leaves it).
void DEL(state::OptimizerState& optimizer, state::SearchSteps steps, state::OptimizerDimension dimension, int direction,
         double& factor);

// One decision after a cycle, on the results in table rows 1 to 3.
[[nodiscard]] SearchDecision searchStep(state::Session& session);

// One progress line at the given row; afterwards the cursor is at column 1 of
// the row below. Below row 24 the table scrolls within rows 3 to 24, so that
// the title and the heading stay in view.
void printProgressLine(platform::TextScreen& screen, ui::ScreenColors colors, const engine::ResultTable& table, int row,
                       double dimension);

}  // namespace lobecad::studies
