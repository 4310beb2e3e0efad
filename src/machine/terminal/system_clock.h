#pragma once
// The real clock: local time of day and date; letting time pass keeps the
// terminal current.
#include "platform/clock.h"
#include "terminal/terminal_keyboard.h"

namespace lobecad::terminal {

class SystemClock : public platform::Clock {
 public:
  explicit SystemClock(TerminalKeyboard& keyboard) : keyboard_(keyboard) {}
  double secondsSinceMidnight() override;
  void idle(double seconds) override;
  core::CalendarTime now() override;

 private:
  TerminalKeyboard& keyboard_;
};

}  // namespace lobecad::terminal
