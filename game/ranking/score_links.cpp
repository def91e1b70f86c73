/*
 * Keeps the run's endpoints in one process-wide slot and writes the addresses built from them into
 * the global record, so HasScoreServer and the five links change together in one UseScoreServer
 * call.
 */
#include "game/ranking/score_links.hpp"

#include <string>

#include "game/state/modules.hpp"

namespace orchard {
namespace {

std::optional<ScoreEndpoints>& Endpoints() {
  static std::optional<ScoreEndpoints> endpoints;
  return endpoints;
}

}  // namespace

void UseScoreServer(const std::optional<ScoreEndpoints>& endpoints) {
  Endpoints() = endpoints;
  // Takes the ScoreEndpoints method that builds one address; without endpoints it gives an empty
  // link.
  auto link = [&](std::string (ScoreEndpoints::*path)() const) {
    return endpoints ? ((*endpoints).*path)() : std::string();
  };
  Modules::linkPostScore = link(&ScoreEndpoints::PostScore);
  Modules::linkGetMyScore = link(&ScoreEndpoints::GetMyScore);
  Modules::linkGetScores = link(&ScoreEndpoints::GetScores);
  Modules::linkPostAvatar = link(&ScoreEndpoints::UpAvatar);
  Modules::linkGetAvatar = link(&ScoreEndpoints::Avatars);
}

bool HasScoreServer() { return Endpoints().has_value(); }

}  // namespace orchard
