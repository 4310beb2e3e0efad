#pragma once
// A session on the headless platform for the spine's screen tests, with a clock
// that keeps the screen as it stood when each timed wait began.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/runtime_error.h"
#include "flow/dispatcher.h"
#include "flow/error_handler.h"
#include "headless/headless_platform.h"
#include "ui/char_sets.h"

namespace lobecad::flow::test {

using headless::SnapshotClock;

class FlowTest : public ::testing::Test {
 protected:
  static constexpr int fg = 14;
  static constexpr int bg = 1;
  static constexpr int normal = (bg & 7) * 16 + fg;
  static constexpr int reversed = (fg & 7) * 16 + bg;

  headless::TempDirectory dir;
  headless::HeadlessPlatform hp{dir.path()};
  platform::TextScreen& screen = hp.screen;
  SnapshotClock clock{hp.screen};
  platform::Platform io{hp.screen, hp.graphics, hp.keyboard, hp.sound, clock, hp.printer, hp.files};
  ProgramState state;
  Session session{io, state};

  void SetUp() override {
    state.chars = ui::buildCharSets();
    state.files.currentDirectory = hp.files.currentDirectory();
    screen.setColors(fg, bg);
    screen.clear();
  }

  void type(const std::string& keys) { hp.keyboard.type(keys); }
  void press(int scanCode) { hp.keyboard.pressExtended(scanCode); }

  // Runs flow points from `start` as the dispatcher does, failures included,
  // until the next point is `stop` or the keys run out; returns the point reached.
  FlowPoint run(FlowPoint start, FlowPoint stop) {
    FlowPoint next = start;
    try {
      do {
        try {
          next = runFlowPoint(session, next);
        } catch (const core::RuntimeError& e) {
          next = handleRuntimeError(session, e);
        }
      } while (next != stop && next != FlowPoint::end);
    } catch (const platform::KeyScriptExhausted&) {
      keysRanOut = true;
    }
    return next;
  }
  bool keysRanOut = false;

  std::string text(int row, int col, int count) const {
    return screen.rowText(row).substr(static_cast<std::size_t>(col - 1), static_cast<std::size_t>(count));
  }
  static std::string text(const platform::TextScreen& shot, int row, int col, int count) {
    return shot.rowText(row).substr(static_cast<std::size_t>(col - 1), static_cast<std::size_t>(count));
  }
  static bool attrs(const platform::TextScreen& s, int row, int col, int count, int attribute) {
    for (int c = col; c < col + count; ++c)
      if (s.attrAt(row, c) != attribute) return false;
    return true;
  }
  bool attrs(int row, int col, int count, int attribute) const { return attrs(screen, row, col, count, attribute); }
  int beeps() const { return hp.sound.beepCount(); }
};

}  // namespace lobecad::flow::test
