/*
 * Turns dates into YYYY-MM-DD text and back, and takes the local date from a system time. Parsing
 * goes from the outside in: the overall shape, then the digits of each field, then the ranges,
 * because a month must be known to be valid before its length is looked up.
 */
#include "platform/device/calendar_date.hpp"

#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace orchard {
namespace {

// 2024 and 2000 are leap years; 1900 is not, being divisible by 100 but not by 400.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must already be 1 to 12, as it indexes the table directly.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

[[noreturn]] void Reject(std::string_view text, const std::string& reason) {
  throw std::invalid_argument("bad date \"" + std::string(text) + "\": " + reason);
}

// Reads exactly `digits` decimal digits at `offset`.
int ReadNumber(std::string_view text, std::size_t offset, std::size_t digits, const char* field) {
  const std::string_view part = text.substr(offset, digits);
  int value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  // from_chars stops quietly at the first non-digit, so "1a" would read as 1 but for the end
  // check. It also accepts a minus sign, hence the test of the first character.
  if (error != std::errc() || end != part.data() + part.size() || part.size() != digits || part.front() == '+' ||
      part.front() == '-') {
    Reject(text, std::string("the ") + field + " must be " + std::to_string(digits) + " digits; expected YYYY-MM-DD");
  }
  return value;
}

}  // namespace

CalendarDate ParseCalendarDate(std::string_view text) {
  // The length is tested first, which keeps the indexing here and the field offsets below within
  // the text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') Reject(text, "expected YYYY-MM-DD");
  // Braces evaluate from left to right, so the first bad field is the one reported.
  CalendarDate date{ReadNumber(text, 0, 4, "year"), ReadNumber(text, 5, 2, "month"), ReadNumber(text, 8, 2, "day")};
  if (date.year < 1) Reject(text, "the year must be 0001 or later");
  if (date.month < 1 || date.month > 12) Reject(text, "the month must be 01 to 12");
  const int lastDay = DaysInMonth(date.year, date.month);
  // For 2026-02-29 lastDay is 28, so the date is refused; 2024-02-29 passes.
  if (date.day < 1 || date.day > lastDay) {
    Reject(text, "the day must be 01 to " + std::to_string(lastDay) + " in that month");
  }
  return date;
}

std::string FormatCalendarDate(const CalendarDate& date) {
  // Years up to 9999 need 10 characters and the terminator.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year, date.month, date.day);
  return buffer;
}

CalendarDate LocalCalendarDate(std::time_t moment) {
  tzset();  // localtime_r need not read TZ itself; a TZ changed since start must be seen.
  std::tm local{};
  if (localtime_r(&moment, &local) == nullptr) {
    throw std::runtime_error("cannot convert the system time to a local date");
  }
  // tm counts years from 1900 and months from 0, so 126, 11 and 24 give 2026-12-24.
  return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace orchard
