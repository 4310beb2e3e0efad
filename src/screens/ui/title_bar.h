#pragma once
// TL4: the title bar on row 1 with the screen title and the current directory.
#include <string>
#include <string_view>

#include "platform/text_screen.h"
#include "ui/screen_colors.h"

namespace lobecad::ui {

// A path too long for its room keeps its last part, which names the folder
// (or the file), behind "..." that says it was cut; at most `width` characters.
std::string cutOnTheLeft(std::string_view path, std::size_t width);

// TL4: draws the title bar in reverse video; leaves the normal colours.
void TL4(platform::TextScreen& screen, std::string_view title, std::string_view directory, ScreenColors colors);

}  // namespace lobecad::ui
