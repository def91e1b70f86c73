/*
 * Builds the ranking links in Modules from one base URL. An empty base empties them all, and the
 * post link alone then serves as the offline flag, so the links must change together.
 */
#include "game/ranking/score_links.hpp"

#include "game/state/modules.hpp"

namespace orchard {

void UseScoreServer(const std::string& baseUrl) {
  auto link = [&](const char* path) { return baseUrl.empty() ? std::string() : baseUrl + path; };
  Modules::linkPostScore = link("Brackenfold/Pulpwing/PostScore.php");
  Modules::linkGetMyScore = link("Brackenfold/Pulpwing/GetMyScore.php");
  Modules::linkGetScores = link("Brackenfold/Pulpwing/GetScore.php");
  Modules::linkPostAvatar = link("Brackenfold/Pulpwing/UpAvatar.php");
  Modules::linkGetAvatar = link("Brackenfold/Pulpwing/avatars/");
}

// Also true before UseScoreServer has run, since the link's start value is not empty.
bool HasScoreServer() { return !Modules::linkPostScore.empty(); }

}  // namespace orchard
