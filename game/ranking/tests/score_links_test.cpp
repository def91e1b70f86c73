// The record's score-server links follow the run's endpoints; the studio's own addresses do not.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "game/ranking/score_links.hpp"
#include "game/state/modules.hpp"

namespace orchard {
namespace {

// The endpoints and the Modules fields are static and outlive a test, so each test here puts them
// back when it ends.
class ScoreLinksTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Goes first because it empties the five links; RestoreStartValues then gives them their start
    // values. In the other order they would stay empty for later tests.
    UseScoreServer(std::nullopt);
    Modules::RestoreStartValues();
  }
};

TEST_F(ScoreLinksTest, TheFiveLinksFollowTheEndpointsAndOfflineEmptiesThemAlone) {
  // A run on a named server, then an offline run in the same process.
  UseScoreServer(ScoreEndpoints{"https://scores.example/board/"});
  EXPECT_TRUE(HasScoreServer());
  EXPECT_EQ(Modules::linkPostScore, "https://scores.example/board/Brackenfold/Pulpwing/PostScore.php");
  EXPECT_EQ(Modules::linkGetMyScore, "https://scores.example/board/Brackenfold/Pulpwing/GetMyScore.php");
  EXPECT_EQ(Modules::linkGetScores, "https://scores.example/board/Brackenfold/Pulpwing/GetScore.php");
  EXPECT_EQ(Modules::linkPostAvatar, "https://scores.example/board/Brackenfold/Pulpwing/UpAvatar.php");
  EXPECT_EQ(Modules::linkGetAvatar, "https://scores.example/board/Brackenfold/Pulpwing/avatars/");
  // The events address has no link in the record, so it is read from the endpoints directly.
  EXPECT_EQ(ScoreEndpoints{"https://scores.example/board/"}.Events(),
            "https://scores.example/board/Brackenfold/Pulpwing/events");

  // The links are filled at this point, so the second call must overwrite them, not just leave
  // them unset.
  UseScoreServer(std::nullopt);
  EXPECT_FALSE(HasScoreServer());
  for (const std::string* link : {&Modules::linkPostScore, &Modules::linkGetMyScore, &Modules::linkGetScores,
                                  &Modules::linkPostAvatar, &Modules::linkGetAvatar})
    EXPECT_EQ(*link, "");
  // UseScoreServer does not write these three, so they still hold the start values listed in
  // MODULES_RECORD_FIELDS.
  EXPECT_EQ(Modules::linkNewWGL, "http://127.0.0.1:8080/");
  EXPECT_EQ(Modules::linkIconGame, "http://127.0.0.1:8080/Brackenfold/icon.png");
  EXPECT_EQ(Modules::linkStoreNow, "http://127.0.0.1:8080/Brackenfold/store.html");
}

}  // namespace
}  // namespace orchard
