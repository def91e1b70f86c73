#include "game/app/score_server_setup.hpp"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "game/play/knife/knife_script.hpp"
#include "game/progress/game_manager.hpp"
#include "game/ranking/score_links.hpp"
#include "game/ranking/score_requests.hpp"
#include "game/state/requirements.hpp"
#include "platform/app/app_session.hpp"
#include "platform/app/embedded_score_server.hpp"
#include "platform/app/program_folder.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {
namespace {

constexpr int kFramesBetweenChecks = 60;
// The embedded server's program, installed beside orchard-rush.
constexpr const char* kScoreServerProgram = "orchard-score-server";

// The score server's own checks name the option; the app reports a bad command line as a usage error.
template <class Read>
auto AsUsageError(Read read) {
  try {
    return read();
  } catch (const std::invalid_argument& error) {
    throw UsageError(error.what());
  }
}

// The server refuses records beyond the game's own avatars and knives; it is told the scene's. Its board is
// the player's own, so it takes any level at once: a player who played offline, or whose saved progress
// came from elsewhere, is not held back by the rise limit a world server keeps. A scene without the level
// screen or the knife leaves the server its own defaults.
std::vector<std::string> EmbeddedServerSettings(Runtime& runtime) {
  std::vector<std::string> settings = {"--seconds-per-level", "0"};
  if (const auto* gm = OptionalObjectOfType<GameManager>(runtime.scene())) {
    settings.push_back("--avatars");
    settings.push_back(std::to_string(std::max<std::size_t>(1, gm->listAvatarChoose.size())));
  }
  if (const auto* knife = OptionalObjectOfType<KnifeScript>(runtime.scene()); knife && !knife->Knifes.empty()) {
    settings.push_back("--max-weapon");
    settings.push_back(std::to_string(knife->Knifes.size() - 1));
  }
  return settings;
}

// The embedded server's endpoints; none when it cannot be started.
std::optional<ScoreEndpoints> StartEmbedded(AppSession& session) {
  Runtime& runtime = session.runtime();
  auto log = [&runtime](const std::string& line) { runtime.log().Info(line); };
  // The server keeps its board only in files: with no folder to keep them, there is no local board.
  if (!session.dataDirectoryFailure().empty()) {
    log("score server: not started, its data directory " + Quoted((session.dataDirectory() / "score-server").string()) +
        " cannot be written (" + session.dataDirectoryFailure() + "); playing with no local board");
    return std::nullopt;
  }
  std::shared_ptr<EmbeddedScoreServer> server;
  try {
    server = std::make_shared<EmbeddedScoreServer>(log);
  } catch (const std::system_error& error) {
    log(std::string(error.what()) + "; playing offline");
    return std::nullopt;
  }
  session.KeepUntilShutdown(server);
  const std::filesystem::path dataDirectory = session.dataDirectory() / "score-server";
  session.hooks().Add(FramePhase::Input, [server = server.get(), &runtime, dataDirectory, frame = 0](double) mutable {
    if (frame++ == 0)
      server->Launch({ThisProgramFolder() / kScoreServerProgram, dataDirectory, EmbeddedServerSettings(runtime)});
    else if (frame % kFramesBetweenChecks == 0)
      server->Check();
  });
  return ScoreEndpoints{server->baseUrl()};
}

std::optional<ScoreEndpoints> RunEndpoints(AppSession& session, const ScoreServerChoice& choice) {
  const ScoreServerPlan plan = AsUsageError([&] { return PlanScoreServer(choice, session.options().headless); });
  switch (plan.kind) {
    case ScoreServerPlan::Kind::Offline:
      return std::nullopt;
    case ScoreServerPlan::Kind::Url:
      return ScoreEndpoints{plan.url};
    case ScoreServerPlan::Kind::Embedded:
      return StartEmbedded(session);
  }
  return std::nullopt;
}

}  // namespace

std::vector<ProductOption> ScoreServerOptions(std::shared_ptr<ScoreServerChoice> choice) {
  return {
      {.name = "--score-server",
       .takesValue = true,
       .take =
           [choice](std::string_view option, std::string_view value) {
             *choice = AsUsageError([&] { return ParseScoreServerValue(option, value); });
           },
       .usage = "  --score-server URL  the world leaderboard's base URL (http:// or https://), or \"embedded\":\n"
                "                      start orchard-score-server beside this program, on loopback. Default: a\n"
                "                      window uses the build's server (embedded unless the build names one), a\n"
                "                      headless run is offline\n"},
      {.name = "--offline",
       .take = [choice](std::string_view, std::string_view) { choice->kind = ScoreServerChoice::Kind::Offline; },
       .excludes = {"--score-server"},
       .usage = "  --offline           no score server: the leaderboard and rank widgets show no data\n"},
  };
}

std::optional<ScoreEndpoints> SetUpScoreServer(AppSession& session, const ScoreServerChoice& choice) {
  InstallScoreRequests();
  const std::optional<ScoreEndpoints> endpoints = RunEndpoints(session, choice);
  UseScoreServer(endpoints);
  return endpoints;
}

}  // namespace orchard
