// "POST <prefix>events" over real HTTP on both stores: batches stored once per event id, under the photo
// name; bad batches refused whole; remove-player takes the events too; the per-day summary counts what the
// events can tell.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/store/photo_names.hpp"
#include "server/tests/server_fixture.hpp"

namespace orchard::server::testing {
namespace {

using Json = nlohmann::json;

// An event as the game writes it; `n` makes the id.
Json Event(int n, const std::string& kind, const std::string& name, Json status = nullptr, Json score = nullptr,
           Json level = nullptr, const std::string& time = "2026-12-24T10:00:00.000Z") {
  char id[33];
  std::snprintf(id, sizeof id, "%032x", n);
  return Json{{"id", id},         {"time", time},   {"kind", kind}, {"name", name},
              {"status", status}, {"score", score}, {"level", level}};
}
Json Start(int n, int level, const std::string& time = "2026-12-24T10:00:00.000Z") {
  return Event(n, "progression", "game", "start", nullptr, level, time);
}
Json Complete(int n, int level, const std::string& time = "2026-12-24T10:00:00.000Z") {
  return Event(n, "progression", "game", "complete", level, level, time);
}
Json App(int n, const std::string& name, int level, const std::string& time = "2026-12-24T10:00:00.000Z") {
  return Event(n, "app", name, nullptr, nullptr, level, time);
}
std::string Batch(const std::string& device, std::vector<Json> events) {
  return Json{{"device", device}, {"events", events}}.dump();
}

class EventsTest : public ServerTest {
 protected:
  HttpReply Send(const std::string& body) { return PostOnce(port_, Path("events"), body, "application/json"); }
  std::vector<EventDaySummary> Summary() { return server_->Events()->SummariseByDay(); }
};

TEST_P(EventsTest, ABatchIsStoredOnceUnderThePhotoNameAndAResentBatchAddsNothing) {
  // The game sends a round's events, loses the reply and sends the same batch again.
  const std::string batch = Batch("device-a", {Start(1, 3), App(2, "game_start", 3), App(3, "game_end", 3)});
  HttpReply first = Send(batch);
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_EQ(first.body, "stored 3 new of 3\n");
  EXPECT_EQ(Send(batch).body, "stored 0 new of 3\n");
  const auto days = Summary();
  ASSERT_EQ(days.size(), 1u);
  EXPECT_EQ(days[0], (EventDaySummary{"2026-12-24", 1, 1, 0, 0, 0}));
  EXPECT_EQ(server_->Events()->RemovePlayerEvents("device-a"), 0u) << "nothing is kept under the device id";

  // Removing the player takes the events with the record.
  const std::string token = ReadOrCreateSecret(dataDir_.Path() / "admin-token");
  EXPECT_EQ(PostOnce(port_, "/admin/remove-player", "idDevice=device-a", "application/x-www-form-urlencoded",
                     "X-Orchard-Admin-Token: " + token + "\r\n")
                .status,
            200)
      << "a player with events but no record can be removed";
  EXPECT_TRUE(Summary().empty());
  EXPECT_EQ(PostOnce(port_, "/admin/remove-player", "idDevice=device-a", "application/x-www-form-urlencoded",
                     "X-Orchard-Admin-Token: " + token + "\r\n")
                .status,
            404);
}

TEST_P(EventsTest, TheSummaryCountsLevelsOncePerPlayerAndCallsOnlyNoThanksAndExitEnds) {
  // Two players over two days: one clears level 3 (game_end_levels sent with three cuts), loses on level 4,
  // declines the revive and starts again; the other abandons a round on the next day and clears level 3,
  // which the first player had cleared too.
  ASSERT_EQ(Send(Batch("p1", {Start(1, 3), App(2, "game_end_levels", 3), App(3, "game_end_levels", 3),
                              App(4, "game_end_levels", 3), Start(5, 4), App(6, "game_end_endless", 4),
                              Complete(7, 4), Start(8, 4)}))
                .status,
            200);
  const std::string nextDay = "2026-12-25T08:00:00.000Z";
  ASSERT_EQ(Send(Batch("p2", {Start(11, 3, nextDay), Complete(12, 3, nextDay), App(13, "game_end_levels", 3, nextDay),
                              App(14, "game_end_levels", 3, nextDay)}))
                .status,
            200);
  ASSERT_EQ(Send(Batch("p1", {App(21, "game_end_levels", 3, nextDay), Start(22, 4, nextDay)})).status, 200);
  const std::vector<EventDaySummary> expected = {{"2026-12-24", 1, 3, 1, 1, 1}, {"2026-12-25", 2, 2, 1, 0, 1}};
  EXPECT_EQ(Summary(), expected);
  const std::string text = FormatEventSummary(expected);
  EXPECT_NE(text.find("rounds ended by no-thanks or exit"), std::string::npos);
  EXPECT_NE(text.find("neither finished nor won"), std::string::npos);
}

TEST_P(EventsTest, BadBatchesAreRefusedWholeAndStoreNothing) {
  // Each case is one malformed batch; a good event rides along so a partial store would show.
  const Json good = Start(100, 1);
  Json noStatus = Start(1, 1);
  noStatus["status"] = nullptr;
  Json appWithScore = App(2, "game_start", 1);
  appWithScore["score"] = 5;
  Json shortId = Start(3, 1);
  shortId["id"] = "abc";
  Json upperId = Start(4, 1);
  upperId["id"] = "ABCDEF0123456789ABCDEF0123456789";
  Json badName = App(5, "Game Start", 1);
  Json negativeLevel = Start(6, -1);
  Json textScore = Complete(7, 1);
  textScore["score"] = "7";
  Json hugeScore = Complete(8, 1);
  hugeScore["score"] = 1LL << 40;
  std::vector<Json> many;
  for (int i = 0; i < 101; ++i) many.push_back(Start(200 + i, 1));
  std::string twoKinds = Batch("d", {good});
  twoKinds.insert(twoKinds.find("\"kind\""), "\"kind\":\"purchase\",");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"not JSON", "{\"device\":"},
      {"a list", "[]"},
      {"lists nested 30 000 deep", std::string(30'000, '[') + std::string(30'000, ']')},
      {"no device", Json{{"events", {good}}}.dump()},
      {"a device with a blank", Batch("a b", {good})},
      {"no events", Json{{"device", "d"}}.dump()},
      {"an empty batch", Batch("d", {})},
      {"101 events", Batch("d", many)},
      {"an event that is a number", Json{{"device", "d"}, {"events", {good, 7}}}.dump()},
      {"a progression without status", Batch("d", {good, noStatus})},
      {"an app event with a score", Batch("d", {good, appWithScore})},
      {"a short id", Batch("d", {good, shortId})},
      {"an upper-case id", Batch("d", {good, upperId})},
      {"a name with blanks", Batch("d", {good, badName})},
      {"a negative level", Batch("d", {good, negativeLevel})},
      {"a score as text", Batch("d", {good, textScore})},
      {"a score past 32 bits", Batch("d", {good, hugeScore})},
      {"an unknown kind", Batch("d", {good, Event(9, "purchase", "coins")})},
      {"a time without milliseconds", Batch("d", {good, Start(10, 1, "2026-12-24T10:00:00Z")})},
      {"the 13th month", Batch("d", {good, Start(11, 1, "2026-13-01T10:00:00.000Z")})},
      {"a time before 2020", Batch("d", {good, Start(12, 1, "2019-12-31T23:59:59.999Z")})},
      {"a time years ahead", Batch("d", {good, Start(13, 1, "2099-01-01T00:00:00.000Z")})},
      {"a repeated key in the batch", "{\"device\":\"d\",\"device\":\"e\",\"events\":[" + good.dump() + "]}"},
      {"a repeated key in an event", twoKinds},
  };
  for (const auto& [what, body] : cases) {
    const HttpReply reply = Send(body);
    EXPECT_EQ(reply.status, 400) << what << ": " << reply.body;
    EXPECT_FALSE(reply.body.empty()) << what << ": a refused post says why";
  }
  EXPECT_TRUE(Summary().empty());
  EXPECT_EQ(GetOnce(port_, Path("events")).status, 405);
}

TEST_P(EventsTest, AGoodBatchNotDeclaredAsJsonIsRefusedWith415) {
  // A well-formed batch arrives with another Content-Type: only JSON is taken, in any letter case.
  const std::string batch = Batch("device-a", {Start(1, 3)});
  for (const std::string type : {"application/x-www-form-urlencoded", "text/plain", "application/jsonx", ""}) {
    const HttpReply reply = PostOnce(port_, Path("events"), batch, type);
    EXPECT_EQ(reply.status, 415) << "\"" << type << "\": " << reply.body;
  }
  EXPECT_TRUE(Summary().empty());
  EXPECT_EQ(PostOnce(port_, Path("events"), batch, "Application/JSON; charset=utf-8").status, 200);
}

TEST_P(EventsTest, ABatchOverTheBodyLimitIsRefusedBeforeItIsRead) {
  // 64 KB is the limit for an event batch (100 events take about 20 KB); the form limit stays 4 KB.
  std::vector<Json> events;
  for (int i = 0; i < 100; ++i) events.push_back(App(i + 1, std::string(60, 'x'), 1));
  const std::string atLimitShape = Batch("d", events);
  ASSERT_LT(atLimitShape.size(), 64u * 1024);
  EXPECT_EQ(Send(atLimitShape).status, 200);
  EXPECT_EQ(Send(atLimitShape + std::string(64 * 1024, ' ')).status, 413);
}

INSTANTIATE_TEST_SUITE_P(Stores, EventsTest, ::testing::ValuesIn(TestStores()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace orchard::server::testing
