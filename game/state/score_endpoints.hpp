#pragma once
// The score server's addresses: one base URL and the fixed paths of its requests below it. The ranking
// makes the run's value once, when the run's score server is known (game/ranking/score_links.hpp); an
// offline run has none.

#include <string>

namespace orchard {

// The score server the record's links start on before a run names its own (plain HTTP, ending in "/").
inline constexpr const char* kScoreServerBase = "http://127.0.0.1:8080/";

struct ScoreEndpoints {
  std::string base;  // http:// or https://, ending in "/"

  std::string PostScore() const { return game() + "PostScore.php"; }
  std::string GetMyScore() const { return game() + "GetMyScore.php"; }
  std::string GetScores() const { return game() + "GetScore.php"; }
  std::string UpAvatar() const { return game() + "UpAvatar.php"; }
  std::string Avatars() const { return game() + "avatars/"; }
  // The analytics events, taken beside the posts.
  std::string Events() const { return game() + "events"; }
  // The studio's folder on the server, above the game's.
  std::string Studio() const { return base + "Brackenfold/"; }

 private:
  std::string game() const { return Studio() + "Pulpwing/"; }
};

}  // namespace orchard
