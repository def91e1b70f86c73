// Which score server a run talks to, from the command line and the build's default.

#include "platform/app/score_server_plan.hpp"

#include <gtest/gtest.h>

namespace orchard {
namespace {

using Kind = ScoreServerPlan::Kind;

// One row: the inputs of the plan first, then the kind and address it must give.
struct PlanCase {
  std::vector<std::string_view> arguments;
  std::string_view buildDefault;
  Kind kind;
  std::string url;
};

TEST(ScoreServerPlan, FollowsTheOptionsThenTheBuildDefaultAndKeepsHeadlessRunsOffline) {
  const std::vector<PlanCase> cases = {
      {{}, "", Kind::Embedded, ""},
      {{}, "https://scores.example/game", Kind::Url, "https://scores.example/game/"},
      {{"--headless", "--frames", "1"}, "https://scores.example/", Kind::Offline, ""},
      {{"--headless", "--frames", "1", "--score-server", "embedded"}, "", Kind::Embedded, ""},
      {{"--headless", "--frames", "1", "--score-server", "http://127.0.0.1:9/"}, "", Kind::Url, "http://127.0.0.1:9/"},
      {{"--score-server", "http://[::1]:8642"}, "https://scores.example/", Kind::Url, "http://[::1]:8642/"},
      {{"--offline"}, "https://scores.example/", Kind::Offline, ""},
  };
  for (const PlanCase& c : cases) {
    const ScoreServerPlan plan = PlanScoreServer(ParseCommandLine(c.arguments), c.buildDefault);
    // The arguments are printed because all rows share these two checks, and a failing row does
    // not stop the later ones.
    EXPECT_EQ(plan.kind, c.kind) << testing::PrintToString(c.arguments);
    EXPECT_EQ(plan.url, c.url) << testing::PrintToString(c.arguments);
  }
}

}  // namespace
}  // namespace orchard
