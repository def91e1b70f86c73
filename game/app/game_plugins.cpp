#include "game/app/game_plugins.hpp"

#include <memory>
#include <optional>

#include "game/autoplay/autoplay.hpp"
#include "game/app/gallery_picker_setup.hpp"
#include "game/app/presenter_avatar_scaler.hpp"
#include "game/app/register.hpp"
#include "game/app/social_analytics_setup.hpp"
#include "game/app/text_catalogue_setup.hpp"
#include "game/app/unsaved_progress_notice.hpp"
#include "game/app/score_server_setup.hpp"
#include "platform/anim/animator_system.hpp"
#include "platform/anim/register_anim.hpp"
#include "platform/core/runtime.hpp"
#include "platform/host/desktop/desktop_host_plugin.hpp"
#include "platform/shell/presentation.hpp"

namespace orchard {

namespace {

void SetUpAnimation(AppSession& session) {
  Runtime& runtime = session.runtime();
  registerAnim(runtime);
  // The hook below holds a plain pointer, so the session has to keep the shared one for as long as
  // frames run.
  auto animators = std::make_shared<AnimatorSystem>(runtime);
  // Right after the updates, before the other after-update work (see animator_system.hpp).
  session.hooks().Add(FramePhase::AfterUpdates, [animators = animators.get()](double) { animators->Step(); });
  session.KeepUntilShutdown(animators);
}

}  // namespace

std::vector<ProductOption> GameCommandLine(const std::shared_ptr<GameOptions>& game) {
  std::vector<ProductOption> options = ScoreServerOptions({game, &game->scoreServer});
  options.push_back(
      {.name = "--autoplay",
       .take = [game](std::string_view, std::string_view) { game->autoplay = true; },
       .usage = "  --autoplay          the game plays by itself: starts plays, throws when a cut is sure, answers "
                "panels\n"});
  options.push_back(
      {.name = "--autoplay-bombs",
       .take = [game](std::string_view, std::string_view) { game->autoplay = game->autoplayIntoBombs = true; },
       .usage = "  --autoplay-bombs    as --autoplay, and once a level is complete it also throws into bombs\n"});
  options.push_back(
      {.name = "--event-collector",
       .takesValue = true,
       .take = [game](std::string_view, std::string_view value) { game->eventCollector = std::string(value); },
       .usage = "  --event-collector URL  where the analytics events go (default: the run's score server; offline: "
                "none)\n"});
  return options;
}

AppPlugins MakeGamePlugins(GameOptions options) {
  // Shared by the options' readers, which fill it in, and the set-up, which reads it.
  const auto game = std::make_shared<GameOptions>(std::move(options));
  AppPlugins plugins;
  plugins.setUp = [game](AppSession& session) {
    SetUpAnimation(session);
    registerGameComponents(session.runtime().registry());
    SetUpTextCatalogue(session);
    const std::optional<ScoreEndpoints> scoreServer = SetUpScoreServer(session, game->scoreServer);
    SetUpGalleryPicker(session);
    // The score server's events path is the default collector.
    SetUpSocialAndAnalytics(session, game->eventCollector, scoreServer);
    SetUpAvatarScaler(session);
    AddUnsavedProgressNotice(session);
    if (game->autoplay) AddAutoplay(session);
  };
  AddPresentation(plugins);
  AddDesktopHost(plugins);
  plugins.options = GameCommandLine(game);
  return plugins;
}

}  // namespace orchard
