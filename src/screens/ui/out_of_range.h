#pragma once
// The blinking out-of-range notice of the frequency entries.
#include "platform/platform.h"
#include "ui/screen_colors.h"

namespace lobecad::ui {

// " >>>>>   OUT OF RANGE   <<<<< " at (row, 25) in blinking black on light grey
// for two seconds; the row is left blank and the colours the configured ones.
void showOutOfRange(platform::Platform& io, ScreenColors colors, int row);

}  // namespace lobecad::ui
