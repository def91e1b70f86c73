// The rise limit over real HTTP, once per store, on a simulated clock: forged jumps are refused and
// listed for the operator, genuine climbs at the game's fastest pace never are.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "server/ops/refused_posts.hpp"
#include "server/store/rise_limit.hpp"
#include "server/tests/server_fixture.hpp"

namespace orchard::server::testing {
namespace {

constexpr std::int64_t kStart = 1'800'000'000;  // the simulated clock's first second

// The shortest time the level bar lets a player clear `level` in: each cut adds 0.1 / min(level, 7) ×
// speed bonus × the fruit's points to the bar (in float, as the game does), the level completes at the
// first cut after the bar is full, and a knife is thrown at most every 0.2 s. Taken at its most generous:
// the 3x speed bonus from level 4 (where its bar first shows), only 2-point fruits, two fruits cut by
// every throw, and no time for a new ring or the level-complete panel.
double FastestClearSeconds(int level) {
  const float bonus = level >= 4 ? 3.0f : 1.0f;
  const float step = 0.1f / static_cast<float>(std::min(level, 7)) * bonus * 2.0f;
  int cuts = 0;
  for (float bar = 0; bar < 1.0f; bar += step) ++cuts;
  const int throws = (cuts + 1 + 1) / 2;  // the completing cut, two cuts a throw
  return throws * 0.2;
}

class RiseLimitTest : public ServerTest {
 protected:
  RiseLimitTest() { startInSetUp_ = false; }

  // The server with the limit as the defaults set it, judging posts by the simulated clock.
  void StartLimited() {
    ServerSettings settings = DefaultSettings();
    settings.service.riseLimit = kWorldBoardRiseLimit;
    settings.service.clock = [this] { return now_.load(); };
    StartServer(std::move(settings));
  }
  void StartLoggingTo(const std::filesystem::path& file) {
    logFile_ = std::fopen(file.c_str(), "w");
    ASSERT_NE(logFile_, nullptr);
    fileLog_ = std::make_unique<AccessLog>(logFile_);
    ServerSettings settings = DefaultSettings();
    settings.service.riseLimit = kWorldBoardRiseLimit;
    settings.service.clock = [this] { return now_.load(); };
    server_ = std::make_unique<ScoreServer>(std::move(settings), GetParam().factory, *fileLog_);
    port_ = server_->Start();
  }
  // Stops the server and closes the log: everything it took is written then.
  std::string StopAndReadLog(const std::filesystem::path& file) {
    StopServer();
    fileLog_.reset();
    std::fclose(logFile_);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void Wait(std::int64_t seconds) { now_ += seconds; }
  std::int32_t Level(const std::string& device) {
    const std::string reply = MyScore(device);
    if (reply == "null") return -1;
    const std::size_t name = reply.find(';');
    return std::stoi(reply.substr(reply.find(';', name + 1) + 1));
  }
  static constexpr std::int64_t kSecondsPerLevel = kWorldBoardRiseLimit.secondsPerLevel;
  static constexpr std::int32_t kAtOnce = kWorldBoardRiseLimit.firstPostLevels;

  std::atomic<std::int64_t> now_{kStart};
  std::FILE* logFile_ = nullptr;
  std::unique_ptr<AccessLog> fileLog_;
};

TEST(HighestLevelAllowed, ALevelPerPlayingTimeFromTheClocksStartAndAnyWhileTheLimitIsOff) {
  // From base level 3 with 5 levels at once and 10 s a level: the whole levels played since the start, none
  // before it; a limit that is off (0 s a level) allows any level rather than dividing by nothing.
  const RiseClock clock{1000, 3};
  const RiseLimit limit{.secondsPerLevel = 10, .firstPostLevels = 5};
  EXPECT_EQ(HighestLevelAllowed(limit, clock, 900), 8);
  EXPECT_EQ(HighestLevelAllowed(limit, clock, 1000), 8);
  EXPECT_EQ(HighestLevelAllowed(limit, clock, 1019), 9);
  EXPECT_EQ(HighestLevelAllowed(limit, clock, 1020), 10);
  EXPECT_EQ(HighestLevelAllowed(RiseLimit{.secondsPerLevel = 0, .firstPostLevels = 5}, clock, 1020),
            std::numeric_limits<std::int32_t>::max());
}

TEST_P(RiseLimitTest, AForgedJumpIsRefusedLoggedAndListedAndTheRecordKeepsItsLevel) {
  // A player at level 3 posts level 5000 ten seconds after its first post, twice.
  const std::filesystem::path logPath = dataDir_.Path() / "access.log";
  StartLoggingTo(logPath);
  ASSERT_EQ(PostScore("forger", "Fox", 3), "Done");
  Wait(10);
  const HttpReply jump = PostTo("PostScore.php", ScoreForm("forger", "Fox", 5000));
  EXPECT_EQ(jump.status, 403);
  EXPECT_NE(jump.body, "Done");
  const std::int32_t allowed = kAtOnce + static_cast<std::int32_t>(10 / kSecondsPerLevel);
  EXPECT_NE(jump.body.find("may hold level " + std::to_string(allowed)), std::string::npos) << jump.body;
  EXPECT_EQ(Level("forger"), 3) << "the record keeps its last accepted level";
  EXPECT_EQ(Band("limit=30"), "1;Fox;3;0;1;" + server_->LiveBoard().Namer().NameFor("forger"));
  Wait(5);
  EXPECT_NE(PostScore("forger", "Fox", 4000), "Done");
  EXPECT_EQ(PostScore("forger", "Fox", 3), "Done") << "a post that does not rise is taken as ever";

  const std::vector<RefusedDevice> refused = server_->Store().RefusedPosts();
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0], (RefusedDevice{"forger", 3, 4000, 2, kStart + 15}));
  const std::string listed = FormatRefusedPosts(refused, server_->LiveBoard().Namer());
  EXPECT_NE(listed.find(server_->LiveBoard().Namer().NameFor("forger")), std::string::npos) << listed;
  EXPECT_NE(listed.find("2027-01-15T08:00:15Z"), std::string::npos) << listed;

  const std::string log = StopAndReadLog(logPath);
  EXPECT_NE(log.find("\"POST /Brackenfold/Pulpwing/PostScore.php\" 403"), std::string::npos) << log;
  EXPECT_NE(log.find("not stored: level 5000 rises faster than the game can be played"), std::string::npos) << log;
}

TEST_P(RiseLimitTest, AClimbAtTheFastestPaceTheGameAllowsIsNeverRefused) {
  // A player posts level 1 at its first start, then each level as soon as the level bar's rules let it
  // be cleared, up to level 400.
  StartLimited();
  double played = 0;
  ASSERT_EQ(PostScore("quick", "Q", 1), "Done");
  for (int level = 1; level < 400; ++level) {
    played += FastestClearSeconds(level);
    now_ = kStart + static_cast<std::int64_t>(std::floor(played));
    ASSERT_EQ(PostScore("quick", "Q", level + 1), "Done") << "level " << level + 1 << " after " << played << " s";
  }
  EXPECT_EQ(Level("quick"), 400);
  EXPECT_TRUE(server_->Store().RefusedPosts().empty());
}

TEST_P(RiseLimitTest, ALevel300FirstPostIsRefusedAtOnceAndTakenOnceThePlayCouldHaveCarriedIt) {
  // A player who played 300 levels offline reaches this board: the clock starts at its first post.
  StartLimited();
  EXPECT_NE(PostScore("offline", "Off", 300), "Done");
  EXPECT_EQ(Level("offline"), -1) << "not stored";
  const std::int64_t needed = (300 - kAtOnce) * kSecondsPerLevel;
  Wait(needed - 1);
  EXPECT_NE(PostScore("offline", "Off", 300), "Done");
  Wait(1);
  EXPECT_EQ(PostScore("offline", "Off", 300), "Done");
  EXPECT_EQ(Level("offline"), 300);
  const std::vector<RefusedDevice> refused = server_->Store().RefusedPosts();
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].acceptedLevel, 300);
  EXPECT_EQ(refused[0].refusedCount, 2);
}

TEST_P(RiseLimitTest, RecordsFromBeforeTheLimitStartTheirClockWhenItIsSwitchedOn) {
  // A board filled with the limit off, then served with it on from a later day.
  StartServer(DefaultSettings());
  ASSERT_EQ(PostScore("veteran", "Vet", 200), "Done");
  StopServer();
  Wait(86'400);
  StartLimited();
  EXPECT_EQ(PostScore("veteran", "Vet", 200 + kAtOnce), "Done") << "its level then is where its clock starts";
  Wait(10 * kSecondsPerLevel);
  EXPECT_NE(PostScore("veteran", "Vet", 200 + kAtOnce + 11), "Done");
  EXPECT_EQ(PostScore("veteran", "Vet", 200 + kAtOnce + 10), "Done");
  EXPECT_NE(PostScore("newcomer", "New", kAtOnce + 1), "Done") << "a new device starts from nothing";
}

TEST_P(RiseLimitTest, RemovePlayerTakesARefusedDeviceOffTheList) {
  // The operator removes a device that never got a post stored.
  StartLimited();
  ASSERT_NE(PostScore("bot", "Bot", 999), "Done");
  ASSERT_EQ(server_->Store().RefusedPosts().size(), 1u);
  EXPECT_TRUE(server_->Store().RemovePlayer("bot"));
  EXPECT_TRUE(server_->Store().RefusedPosts().empty());
  EXPECT_EQ(PostScore("bot", "Bot", kAtOnce), "Done") << "its clock starts again";
}

INSTANTIATE_TEST_SUITE_P(Stores, RiseLimitTest, ::testing::ValuesIn(TestStores()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace orchard::server::testing
