#pragma once
// Time: the seconds-since-midnight clock that timed waits poll, a way to let
// time pass while polling, and the calendar date and time.
#include "core/calendar.h"

namespace lobecad::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual double secondsSinceMidnight() = 0;
  // Lets about this much time pass; a polling loop calls it between reads. A
  // virtual clock advances at once.
  virtual void idle(double seconds) = 0;
  virtual core::CalendarTime now() = 0;
};

}  // namespace lobecad::platform
