#pragma once
// The two configured text colours; reverse video exchanges them.

namespace lobecad::ui {

struct ScreenColors {
  int fg = 14;  // yellow
  int bg = 1;   // blue
};

// (background AND 7) x 16 + foreground, low 8 bits.
inline int attributeByte(int fg, int bg) { return ((bg & 7) * 16 + fg) & 0xFF; }

}  // namespace lobecad::ui
