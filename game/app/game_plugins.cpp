#include "game/app/game_plugins.hpp"

#include <memory>
#include <optional>

#include "game/autoplay/autoplay.hpp"
#include "game/app/gallery_picker_setup.hpp"
#include "game/app/presenter_avatar_scaler.hpp"
#include "game/app/register.hpp"
#include "game/app/social_analytics_setup.hpp"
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
  auto animators = std::make_shared<AnimatorSystem>(runtime);
  // Right after the updates, before the other after-update work (see animator_system.hpp).
  session.hooks().Add(FramePhase::AfterUpdates, [animators = animators.get()](double) { animators->Step(); });
  session.KeepUntilShutdown(animators);
}

}  // namespace

std::vector<std::string_view> TakeGameOptions(const std::vector<std::string_view>& arguments, GameOptions& options) {
  constexpr std::string_view kCollector = "--event-collector";
  std::vector<std::string_view> rest;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--autoplay")
      options.autoplay = true;
    else if (argument == "--autoplay-bombs")
      options.autoplay = options.autoplayIntoBombs = true;
    else if (argument == kCollector && i + 1 < arguments.size())
      options.eventCollector = std::string(arguments[++i]);
    else if (argument.substr(0, kCollector.size() + 1) == std::string(kCollector) + "=")
      options.eventCollector = std::string(argument.substr(kCollector.size() + 1));
    else
      rest.push_back(argument);
  }
  return rest;
}

AppPlugins MakeGamePlugins(GameOptions options) {
  AppPlugins plugins;
  plugins.setUp = [options](AppSession& session) {
    SetUpAnimation(session);
    registerGameComponents(session.runtime().registry());
    const std::optional<ScoreEndpoints> scoreServer = SetUpScoreServer(session);
    SetUpGalleryPicker(session);
    // The score server's events path is the default collector.
    SetUpSocialAndAnalytics(session, options.eventCollector, scoreServer);
    SetUpAvatarScaler(session);
    AddUnsavedProgressNotice(session);
    if (options.autoplay) AddAutoplay(session, options.autoplayIntoBombs);
  };
  AddPresentation(plugins);
  AddDesktopHost(plugins);
  plugins.usage =
      "  --autoplay          the game plays by itself: starts plays, throws when a cut is sure, answers panels\n"
      "  --autoplay-bombs    as --autoplay, and once a level is complete it also throws into bombs\n"
      "  --event-collector URL  where the analytics events go (default: the run's score server; offline: none)\n";
  return plugins;
}

}  // namespace orchard
