#pragma once
// A headless platform with the program's default colours for the kit's tests.
#include <gtest/gtest.h>

#include <string>

#include "headless/headless_platform.h"
#include "ui/screen_colors.h"

namespace lobecad::ui::test {

class UiTest : public ::testing::Test {
 protected:
  static constexpr int fg = 14;
  static constexpr int bg = 1;
  static constexpr ScreenColors colors{fg, bg};
  static constexpr int normal = (bg & 7) * 16 + fg;
  static constexpr int reversed = (fg & 7) * 16 + bg;

  headless::TempDirectory dir;
  headless::HeadlessPlatform hp{dir.path()};
  platform::Platform& io = hp.io();
  platform::TextScreen& screen = hp.screen;

  void SetUp() override {
    screen.setColors(fg, bg);
    screen.clear();
  }

  // Characters of a row from col, count cells long (code page 437 bytes).
  std::string text(int row, int col, int count) const {
    return screen.rowText(row).substr(static_cast<std::size_t>(col - 1), static_cast<std::size_t>(count));
  }
  // True when every cell of the range has the attribute.
  bool attrs(int row, int col, int count, int attribute) const {
    for (int c = col; c < col + count; ++c)
      if (screen.attrAt(row, c) != attribute) return false;
    return true;
  }
  int beeps() const { return hp.sound.beepCount(); }
};

}  // namespace lobecad::ui::test
