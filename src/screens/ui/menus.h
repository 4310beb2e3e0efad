#pragma once
// PM5, the pop-up menu with hot keys, and PL5, the scrolling pick list. Both
// return 1 to n for the chosen line, 0 for Escape and -1 for Ctrl-Z, and leave
// their window on the screen.
#include <string>
#include <vector>

#include "platform/platform.h"
#include "ui/screen_colors.h"

namespace lobecad::ui {

struct Menu {
  std::string title;
  std::vector<std::string> options;  // option 1 is options[0]
  std::string position = "0";        // positionCode "0" to "4"
  int frameStyle = 1;
};

// PM5: the pop-up menu; hotKeys, when given, receives the hot key of each option.
int PM5(platform::Platform& io, const Menu& menu, ScreenColors colors, ScreenColors titleColors,
        std::vector<int>* hotKeys = nullptr);

// PL5: the pick list showing pageRows items at a time.
int PL5(platform::Platform& io, const std::string& title, int pageRows, const std::vector<std::string>& items,
        ScreenColors colors, ScreenColors titleColors, const std::string& position);

// The window of a menu or list, as both routines place it.
struct WindowGeometry {
  int top, left, bottom, right;
};
WindowGeometry menuGeometry(int lineCount, int width, const std::string& position);

}  // namespace lobecad::ui
