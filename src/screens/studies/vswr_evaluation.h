#pragma once
// The VSWR column of the sweep: the engine's VSWR against the normalized
// radiation resistance, shown as it is evaluated.
#include "engine/result_table.h"
#include "engine/vswr.h"
#include "platform/text_screen.h"
#include "ui/screen_colors.h"

namespace lobecad::studies {

// Fills matchedResistance, matchedReactance and vswr of rows 1 to count. With a
// count other than 3 it prints the Rn line on messageRow and the "VSWR" heading;
// with a count of 20 also the VSWR column, each row as it is evaluated. A zero
// reference reactance or resistance, or a reflection magnitude of exactly 1, is
// error 11.
engine::VswrReference evaluateVswr(platform::TextScreen& screen, engine::ResultTable& table, int count,
                                   int referenceRow, ui::ScreenColors colors, int messageRow);

}  // namespace lobecad::studies
