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

core::CalendarTime SystemClock::now() { return localCalendarTime(); }

core::CalendarTime localCalendarTime() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace lobecad::terminal
