#pragma once
// TL4: the title bar on row 1 with the screen title and the current directory.
#include <string_view>

#include "platform/text_screen.h"
#include "ui/screen_colors.h"

namespace lobecad::files {

// TL4: draws the title bar in reverse video; leaves the normal colours.
void TL4(platform::TextScreen& screen, std::string_view title, std::string_view directory, ui::ScreenColors colors);

}  // namespace lobecad::files
