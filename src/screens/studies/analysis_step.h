#pragma once
// The per-point step: the one place through which every analysis starts, for
// the sweep and for the optimizer alike. It sets the frequency's text form,
// analyses the design, files the result in its row of the table and polls
// once for Escape.
#include <string_view>

#include "engine/sweep_analysis.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "state/session.h"
#include "ui/screen_colors.h"

namespace lobecad::studies {

// Analyses at `frequency` into row `row` of the result table. A numeric
// failure raises core::RuntimeError. `computed` is this point's analysis when
// the sweep has made it already; the step files it instead of analysing again
// (its failure is raised here, in the point's turn).
// Returns whether the user pressed Escape meanwhile.
bool runAnalysisStep(state::Session& session, int row, double frequency, const engine::SweepPoint* computed = nullptr);

// The " at ... mHz" and "VSWR at" header after the optimizer's title on row 1.
void drawOptimizerHeader(platform::TextScreen& screen, ui::ScreenColors colors, std::string_view title,
                         double maximizingFrequency);

// Escape poll: one pending key is read without waiting; Escape drains the rest
// and returns true. Any other key is consumed and ignored.
bool pollForEscape(platform::Keyboard& keyboard);

}  // namespace lobecad::studies
