#pragma once
// Date and time as the program shows and prints them.
#include <ctime>
#include <string>

namespace lobecad::core {

struct CalendarTime {
  int year = 1990;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The local date and time of a moment.
CalendarTime localCalendarTime(std::time_t moment);

std::string dateText(const CalendarTime& t);  // "mm-dd-yyyy"
std::string timeText(const CalendarTime& t);  // "hh:mm:ss"

}  // namespace lobecad::core
