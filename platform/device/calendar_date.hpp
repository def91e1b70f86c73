#pragma once
// The device's local calendar date (the Christmas pictures and the like depend on it), with an override for
// tests and replays (--date YYYY-MM-DD).

#include <compare>
#include <ctime>
#include <string>
#include <string_view>

namespace orchard {

struct CalendarDate {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to the length of the month

  friend auto operator<=>(const CalendarDate&, const CalendarDate&) = default;
};

// "2026-12-24": four-digit year (1 to 9999), two-digit month and day, a day that exists in that month (leap years
// included). Throws std::invalid_argument naming the text and what is wrong with it.
CalendarDate ParseCalendarDate(std::string_view text);

// "YYYY-MM-DD", the form ParseCalendarDate reads.
std::string FormatCalendarDate(const CalendarDate& date);

// The calendar date of `moment` in the system's local time zone (TZ, else /etc/localtime).
CalendarDate LocalCalendarDate(std::time_t moment);

}  // namespace orchard
