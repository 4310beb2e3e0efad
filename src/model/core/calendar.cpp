/*
 * Splits a moment into local calendar fields and turns such fields into zero-padded text.
 */
#include "core/calendar.h"

#include <cstdio>

namespace lobecad::core {

std::string dateText(const CalendarTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month, t.day, t.year);
  return buf;
}

std::string timeText(const CalendarTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buf;
}

CalendarTime localCalendarTime(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  // tm counts years from 1900 and months from 0, so 95 and 0 become 1995 and 1.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace lobecad::core
