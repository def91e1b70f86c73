// Which score server a run talks to: the value of --score-server, checked, and the plan that follows from
// the choice, the kind of run and the build's default.

#include "game/ranking/score_server_choice.hpp"

#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace orchard {
namespace {

using Kind = ScoreServerPlan::Kind;

// Covers the accepted forms first, then texts that must throw, each with the part of the message
// that names its problem.
TEST(ScoreServerValue, IsEmbeddedOrAnHttpAddressWithAHostEndingInASlash) {
  EXPECT_EQ(ParseScoreServerValue("--score-server", "embedded").kind, ScoreServerChoice::Kind::Embedded);
  // The colons and brackets of an IPv6 host must pass the checks, and only the closing "/" is
  // added.
  const ScoreServerChoice url = ParseScoreServerValue("--score-server", "http://[::1]:8642");
  EXPECT_EQ(url.kind, ScoreServerChoice::Kind::Url);
  EXPECT_EQ(url.url, "http://[::1]:8642/");
  EXPECT_EQ(ParseScoreServerUrl("--score-server", "https://scores.example/game/"), "https://scores.example/game/");

  const struct {
    const char* text;
    const char* expected;  // part of the message
  } refused[] = {
      {"ftp://scores.example/", "--score-server: 'ftp://"},
      {"scores.example", "not an http:// or https://"},
      {"http:///x", "names no host"},
      {"http://a b/", "holds a blank"},
      {"http://a/?x=1", "a query"},
  };
  for (const auto& c : refused) {
    // Caught by hand, since the message is compared as well as the exception type.
    try {
      ParseScoreServerValue("--score-server", c.text);
      // Reached only when the parser returned without throwing; the failure is recorded and the
      // loop goes on to the next text.
      ADD_FAILURE() << c.text << " accepted";
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
    }
  }
}

// One row of the plan table: the three inputs of PlanScoreServer, then the kind and URL expected
// from them.
struct PlanCase {
  ScoreServerChoice choice;
  bool headless;
  std::string_view buildDefault;
  Kind kind;
  std::string url;
};

TEST(ScoreServerPlan, FollowsTheOptionsThenTheBuildDefaultAndKeepsHeadlessRunsOffline) {
  using Choice = ScoreServerChoice::Kind;
  // An empty choice is Kind::Default. With the same sort of build default, the second row gets a
  // URL plan with "/" added, while the third is offline because it is headless. Rows that choose a
  // server keep it even when headless, and an explicit URL or Offline wins over the build's
  // default.
  const std::vector<PlanCase> cases = {
      {{}, false, "", Kind::Embedded, ""},
      {{}, false, "https://scores.example/game", Kind::Url, "https://scores.example/game/"},
      {{}, true, "https://scores.example/", Kind::Offline, ""},
      {{Choice::Embedded}, true, "", Kind::Embedded, ""},
      {{Choice::Url, "http://127.0.0.1:9/"}, true, "", Kind::Url, "http://127.0.0.1:9/"},
      {{Choice::Url, "http://[::1]:8642/"}, false, "https://scores.example/", Kind::Url, "http://[::1]:8642/"},
      {{Choice::Offline}, false, "https://scores.example/", Kind::Offline, ""},
  };
  for (const PlanCase& c : cases) {
    // Names the failing row in the output, as the expectations below show only the compared
    // values.
    SCOPED_TRACE(testing::Message() << "choice " << static_cast<int>(c.choice.kind) << " " << c.choice.url
                                    << (c.headless ? ", headless" : ", window") << ", build " << c.buildDefault);
    // The build default is passed explicitly, so the results do not depend on how the tests were
    // built.
    const ScoreServerPlan plan = PlanScoreServer(c.choice, c.headless, c.buildDefault);
    EXPECT_EQ(plan.kind, c.kind);
    EXPECT_EQ(plan.url, c.url);
  }
}

}  // namespace
}  // namespace orchard
