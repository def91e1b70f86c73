/*
 * Takes the autoplay switch out of the command line and chains the game's set-up onto the set-up
 * function the plugins already hold. When the session is set up, that earlier function runs first,
 * then the modules still missing are added, then the game's components, and autoplay last if asked
 * for.
 */
#include "game/autoplay/game_plugins.hpp"

#include <memory>

#include "game/autoplay/autoplay.hpp"
#include "game/register.hpp"
#include "platform/anim/animator_system.hpp"
#include "platform/anim/register_anim.hpp"
#include "platform/core/runtime.hpp"
#include "platform/render/register_render.hpp"
#include "platform/ui/ui_events.hpp"
#include "platform/ui/ui_system.hpp"

namespace orchard {

namespace {

// Each module is set up only when no other plugin did it already (registering a type twice is an error).
void SetUpModules(AppSession& session) {
  Runtime& runtime = session.runtime();
  if (!runtime.registry().find("SpriteRenderer")) registerRender(runtime);
  if (!runtime.registry().find("Canvas")) registerUiComponents(runtime.registry());
  if (!runtime.services().get<UiEvents>()) {
    auto ui = std::make_shared<UiSystem>(runtime);
    InputState& input = session.input();
    session.hooks().Add(FramePhase::Ui, [ui = ui.get(), &input](double) { ui->Process(input); });
    // The hook above holds a bare pointer, so the session must keep a share once this block's own
    // ends.
    session.KeepUntilShutdown(ui);
  }
  if (!runtime.registry().find("Animator")) registerAnim(runtime);
  if (!runtime.services().get<AnimatorSystem>()) {
    auto animators = std::make_shared<AnimatorSystem>(runtime);
    // Publishing the system lets the check above find it, so a later set-up adds no second one.
    runtime.services().add(animators.get());
    session.hooks().Add(FramePhase::AfterUpdates, [animators = animators.get()](double) { animators->Step(); });
    session.KeepUntilShutdown(animators);
  }
}

}  // namespace

std::vector<std::string_view> TakeGameOptions(const std::vector<std::string_view>& arguments, GameOptions& options) {
  std::vector<std::string_view> rest;
  for (std::string_view argument : arguments) {
    if (argument == "--autoplay")
      options.autoplay = true;
    else
      rest.push_back(argument);
  }
  return rest;
}

void AddGamePlugins(AppPlugins& plugins, GameOptions options) {
  // The old function is moved into the new one before the assignment, so plugins stack up instead
  // of replacing each other.
  plugins.setUp = [earlier = std::move(plugins.setUp), options](AppSession& session) {
    if (earlier) earlier(session);
    SetUpModules(session);
    registerGameComponents(session.runtime().registry());
    if (options.autoplay) AddAutoplay(session);
  };
}

}  // namespace orchard
