// The event line's one reader and writer: what is written reads back the same, and a line that is not an
// event is refused with the field named.

#include <gtest/gtest.h>

#include "platform/analytics/event_record.hpp"

namespace orchard {
namespace {

// Fills all three optional fields, so the tests built on it cover status, score and level; the app
// record below leaves all three empty.
EventRecord Progression() {
  return {"0123456789abcdef0123456789abcdef", "2026-12-24T19:48:18.123Z", kProgressionKind, "game", "complete", 7, 7};
}

TEST(EventRecord, WrittenRecordsReadBackAsTheyWereInTheFieldOrderAnOperatorReads) {
  const EventRecord app{"ffffffffffffffffffffffffffffffff", "2026-01-02T03:04:05.006Z", kAppEventKind, "game_start",
                        std::nullopt, std::nullopt, std::nullopt};
  // Going through dump and parse makes the comparison cover the text form, not just the JSON value
  // in memory.
  for (const EventRecord& event : {Progression(), app}) EXPECT_EQ(EventFromJson(nlohmann::json::parse(EventJson(event).dump())), event);
  // The whole text is compared because nlohmann::json sorts the keys it parses, so the round trip
  // above cannot notice a changed field order.
  EXPECT_EQ(EventJson(Progression()).dump(),
            R"({"id":"0123456789abcdef0123456789abcdef","time":"2026-12-24T19:48:18.123Z","kind":"progression",)"
            R"("name":"game","status":"complete","score":7,"level":7})");
}

TEST(EventRecord, MalformedEventsAreRefusedNamingTheField) {
  // Each line is valid JSON, so a refusal comes from EventFromJson and not from the parser. The
  // second text must occur in the error message; field names include their quotation marks so that
  // stray letters do not match.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"([])", "not a JSON object"},
      {R"({"id":"0123","time":"2026-12-24T19:48:18.123Z","kind":"app","name":"x"})", "\"id\""},
      {R"({"id":"0123456789abcdef0123456789abcdef","time":"2026-12-24 19:48","kind":"app","name":"x"})", "\"time\""},
      {R"({"id":"0123456789abcdef0123456789abcdef","time":"2026-12-24T19:48:18.123Z","kind":"buy","name":"x"})", "\"kind\""},
      {R"({"id":"0123456789abcdef0123456789abcdef","time":"2026-12-24T19:48:18.123Z","kind":"app","name":"X Y"})", "\"name\""},
      {R"({"id":"0123456789abcdef0123456789abcdef","time":"2026-12-24T19:48:18.123Z","kind":"progression","name":"game"})", "\"status\""},
      {R"({"id":"0123456789abcdef0123456789abcdef","time":"2026-12-24T19:48:18.123Z","kind":"app","name":"x","score":1})", "no status and no score"},
      {R"({"id":"0123456789abcdef0123456789abcdef","time":"2026-12-24T19:48:18.123Z","kind":"app","name":"x","level":"3"})", "\"level\""},
  };
  for (const auto& [line, named] : cases) {
    // Only EventRecordError is caught, so another exception type fails the test. ADD_FAILURE does
    // not throw, and the remaining cases still run.
    try {
      EventFromJson(nlohmann::json::parse(line));
      ADD_FAILURE() << line << " was accepted";
    } catch (const EventRecordError& error) {
      EXPECT_NE(std::string(error.what()).find(named), std::string::npos) << error.what();
    }
  }
}

TEST(EventRecord, TimesAreUtcToTheMillisecond) {
  EXPECT_EQ(EventTimeText(0), "1970-01-01T00:00:00.000Z");
  // 20,811 whole days lead to 24 December 2026; the remaining 71,298 seconds are 19:48:18, with
  // 123 ms left.
  EXPECT_EQ(EventTimeText(1'798'141'698'123), "2026-12-24T19:48:18.123Z");
  EXPECT_TRUE(IsEventTimeText("2026-12-24T19:48:18.123Z"));
  // In turn: no milliseconds, month 00, hour 24, and a text of the right length that does not end
  // in Z.
  for (const char* bad : {"2026-12-24T19:48:18Z", "2026-00-24T19:48:18.123Z", "2026-12-24T24:00:00.000Z", "2026-12-24T19:48:18.123+"})
    EXPECT_FALSE(IsEventTimeText(bad)) << bad;
}

}  // namespace
}  // namespace orchard
