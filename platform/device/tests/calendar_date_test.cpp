// Local calendar date: the --date parser and the local time-zone conversion.

#include "platform/device/calendar_date.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/device/device.hpp"

namespace orchard {
namespace {

using ::testing::HasSubstr;

TEST(CalendarDate, ParsesValidDatesAndFormatsThemBack) {
  // The rows cover both kinds of leap year (2024 divides by 4, 2000 by 400), a 30-day month and
  // the first and last accepted years.
  const std::pair<const char*, CalendarDate> cases[] = {
      {"2026-12-24", {2026, 12, 24}}, {"2024-02-29", {2024, 2, 29}}, {"2000-02-29", {2000, 2, 29}},
      {"0001-01-01", {1, 1, 1}},      {"9999-12-31", {9999, 12, 31}}, {"2026-04-30", {2026, 4, 30}},
  };
  for (const auto& [text, date] : cases) {
    EXPECT_EQ(ParseCalendarDate(text), date) << text;
    // Formatting has to restore the leading zeros: year 1 comes back as "0001".
    EXPECT_EQ(FormatCalendarDate(date), text);
  }
}

TEST(CalendarDate, RejectsBadTextNamingItAndTheFault) {
  // Each row pairs a text with a part of the message it must cause. 1900 divides by 100 but not by
  // 400, so its February ends at 28. The rows with a plus sign have the right length, and a
  // lenient number parser would accept them.
  const std::pair<const char*, const char*> cases[] = {
      {"2023-02-29", "day must be 01 to 28"}, {"1900-02-29", "day must be 01 to 28"},
      {"2026-04-31", "day must be 01 to 30"}, {"2026-12-32", "day must be 01 to 31"},
      {"2026-12-00", "day must be 01 to 31"}, {"2026-13-01", "month must be 01 to 12"},
      {"2026-00-10", "month must be 01 to 12"}, {"0000-01-01", "year must be 0001"},
      {"2026-1-01", "expected YYYY-MM-DD"},   {"2026/12/24", "expected YYYY-MM-DD"},
      {"", "expected YYYY-MM-DD"},            {"2026-12-24 ", "expected YYYY-MM-DD"},
      {"abcd-12-24", "year must be 4 digits"}, {"+026-12-24", "year must be 4 digits"},
      {"2026-+1-24", "month must be 2 digits"}, {"2026-12-2x", "day must be 2 digits"},
  };
  for (const auto& [text, fault] : cases) {
    try {
      ParseCalendarDate(text);
      // Reached only when nothing was thrown. ADD_FAILURE, unlike FAIL, lets the remaining rows
      // run.
      ADD_FAILURE() << "accepted " << text;
    } catch (const std::invalid_argument& error) {
      EXPECT_THAT(error.what(), HasSubstr("\"" + std::string(text) + "\"")) << text;
      EXPECT_THAT(error.what(), HasSubstr(fault)) << text;
    }
  }
}

// Sets TZ for one test and puts the old value back.
class TimeZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied because a later setenv may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv("TZ")) saved_ = old;
  }
  void TearDown() override {
    // An unset TZ and an empty one are different states, so a variable that was absent is removed
    // again, not set to "".
    if (saved_) {
      ::setenv("TZ", saved_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  // Changes only the environment; the test counts on LocalCalendarDate to pick up the new zone.
  static void UseTimeZone(const char* zone) { ::setenv("TZ", zone, 1); }

 private:
  std::optional<std::string> saved_;
};

// Both moments lie close enough to midnight for the zone to change the day. 20:00 UTC plus nine
// hours is 05:00 on 1 January 2027, and 02:00 UTC minus five hours is 21:00 on 29 February. The
// UTC rows give the unshifted day for comparison. In these TZ strings a minus sign means east of
// UTC.
TEST_F(TimeZoneTest, TheSameMomentFallsOnTheLocalDay) {
  constexpr std::time_t kNewYearsEveEightPmUtc = 1798747200;  // 2026-12-31 20:00 UTC
  constexpr std::time_t kLeapMorningUtc = 1709258400;         // 2024-03-01 02:00 UTC
  const struct {
    const char* zone;
    std::time_t moment;
    CalendarDate expected;
  } cases[] = {
      {"UTC0", kNewYearsEveEightPmUtc, {2026, 12, 31}},
      {"JST-9", kNewYearsEveEightPmUtc, {2027, 1, 1}},  // nine hours ahead of UTC
      {"EST5", kLeapMorningUtc, {2024, 2, 29}},         // five hours behind UTC
      {"UTC0", kLeapMorningUtc, {2024, 3, 1}},
  };
  for (const auto& c : cases) {
    UseTimeZone(c.zone);
    EXPECT_EQ(LocalCalendarDate(c.moment), c.expected) << c.zone << " " << c.moment;
  }
}

TEST(DeviceDate, OverrideIsTheDateReadEveryTime) {
  // The identifier override keeps the constructor from reading or writing a device-id file in the
  // shared temporary directory.
  Device device(std::filesystem::temp_directory_path(), DeviceOverrides{"fixed", CalendarDate{2026, 12, 22}},
                [](const std::string&) {});
  EXPECT_EQ(device.localDate(), (CalendarDate{2026, 12, 22}));
}

}  // namespace
}  // namespace orchard
