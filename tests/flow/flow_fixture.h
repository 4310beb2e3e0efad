#pragma once
// A session on the headless platform for the spine's screen tests, with a clock
// that keeps the screen as it stood when each timed wait began.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/dispatcher.h"
#include "flow/error_handler.h"
#include "support/headless_session.h"

namespace lobecad::flow::test {

using headless::SnapshotClock;
using state::FlowPoint;
using state::ProgramState;
using state::Session;

class FlowTest : public ::testing::Test, protected testsupport::HeadlessSession {
 protected:
  static constexpr int fg = 14;
  static constexpr int bg = 1;
  static constexpr int normal = (bg & 7) * 16 + fg;
  static constexpr int reversed = (fg & 7) * 16 + bg;

  void SetUp() override {
    startUp();
    screen.setColors(fg, bg);
    screen.clear();
  }

  void press(int scanCode) { hp.keyboard.pressExtended(scanCode); }

  // Runs the program's own loop from `start`, failures handled as the program
  // handles them, until the next point is `stop`, the program ends or the
  // keys run out; returns the point reached.
  FlowPoint run(FlowPoint start, FlowPoint stop) {
    struct Stopped {};
    FlowPoint reached = start;
    bool first = true;
    try {
      runProgram(
          session,
          [&](FlowPoint point) {
            reached = point;
            if (!first && point == stop) throw Stopped{};
            first = false;
          },
          ProgramFaults::Raise, start);
      reached = FlowPoint::End;
    } catch (const Stopped&) {
    } catch (const platform::KeyScriptExhausted&) {
      keysRanOut = true;
    }
    return reached;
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
