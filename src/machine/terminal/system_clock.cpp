/*
 * Takes the time from the operating system's real-time clock, and lets idle time pass in the
 * keyboard, which goes on reading keys and updating the display.
 */
#include "terminal/system_clock.h"

#include <ctime>

namespace lobecad::terminal {

double SystemClock::secondsSinceMidnight() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm local{};
  localtime_r(&ts.tv_sec, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ts.tv_nsec / 1e9;
}

void SystemClock::idle(double seconds) { keyboard_.pass(seconds); }

core::CalendarTime SystemClock::now() { return core::localCalendarTime(std::time(nullptr)); }

}  // namespace lobecad::terminal
