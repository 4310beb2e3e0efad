#include <cmath>

#include "headless/headless_platform.h"

namespace lobecad::headless {

namespace {

constexpr double secondsPerDay = 86400;

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leapYear(y) ? 29 : days[m - 1];
}

void addDays(core::CalendarTime& t, long days) {
  for (long i = 0; i < days; ++i) {
    if (++t.day > daysInMonth(t.year, t.month)) {
      t.day = 1;
      if (++t.month > 12) {
        t.month = 1;
        ++t.year;
      }
    }
  }
}

double secondsOfDay(const core::CalendarTime& t) { return t.hour * 3600.0 + t.minute * 60.0 + t.second; }

}  // namespace

// The seconds clock restarts at midnight, as the real one does; the calendar
// moves on to the next day.
void VirtualClock::idle(double seconds) {
  if (!(seconds > 0)) return;
  elapsed_ += seconds;
  sinceBase_ += seconds;
  seconds_ = std::fmod(secondsOfDay(base_) + sinceBase_, secondsPerDay);
}

core::CalendarTime VirtualClock::now() {
  const double total = secondsOfDay(base_) + sinceBase_;
  const long days = static_cast<long>(std::floor(total / secondsPerDay));
  const long inDay = static_cast<long>(std::floor(total - days * secondsPerDay));
  core::CalendarTime t = base_;
  addDays(t, days);
  t.hour = static_cast<int>(inDay / 3600);
  t.minute = static_cast<int>(inDay / 60 % 60);
  t.second = static_cast<int>(inDay % 60);
  return t;
}

void VirtualClock::set(const core::CalendarTime& t) {
  base_ = t;
  sinceBase_ = 0;
  seconds_ = secondsOfDay(t);
}

}  // namespace lobecad::headless
