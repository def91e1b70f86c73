/*
 * Wires rendering and UI into the app by filling in the hooks of AppPlugins. Nothing is built when
 * AddPresentation runs: it settles the font files and stores three lambdas. The set-up lambda
 * registers component types and creates the UI module, and the other two make the presenter and
 * the click dispatcher on demand.
 */
#include "platform/shell/presentation.hpp"

#include <cstdlib>

#include "platform/app/click_dispatcher.hpp"
#include "platform/core/runtime.hpp"
#include "platform/render/frame_builder.hpp"
#include "platform/render/register_render.hpp"
#include "platform/shell/sdl_presenter.hpp"

namespace orchard {
namespace {

// Passes a script's click path on to UiEvents, which it borrows and must not outlive.
class UiClickDispatcher final : public ClickDispatcher {
 public:
  explicit UiClickDispatcher(UiEvents& events) : events_(events) {}
  void Click(const std::string& path) override { events_.Click(path); }

 private:
  UiEvents& events_;
};

}  // namespace

void AddPresentation(AppPlugins& plugins, UiOptions options) {
  if (!options.fontFile)
    if (const char* font = std::getenv("ORCHARD_FONT"); font && *font) options.fontFile = font;
  if (!options.laterFontFile)
    if (const char* font = std::getenv("ORCHARD_FONT_LATER"); font && *font) options.laterFontFile = font;
  // The previous set-up is moved into the capture before the assignment replaces it, so it can
  // still be called last.
  plugins.setUp = [gameSetUp = std::move(plugins.setUp), options](AppSession& session) {
    Runtime& runtime = session.runtime();
    registerRender(runtime);
    registerUi(runtime);
    auto ui = std::make_shared<UiSystem>(runtime, options);
    session.KeepUntilShutdown(ui);
    // Raw: the session ends the module at shutdown, after the last frame.
    session.hooks().Add(FramePhase::Ui, [events = ui.get(), &session](double) { events->Process(session.input()); });
    session.hooks().Add(FramePhase::AfterUpdates, [&runtime](double) { UpdateVisibility(runtime.scene()); });
    if (gameSetUp) gameSetUp(session);
  };
  plugins.makePresenter = [](Runtime& runtime, PresenterMode mode) -> std::unique_ptr<Presenter> {
    return std::make_unique<SdlPresenter>(runtime, mode);
  };
  plugins.makeClickDispatcher = [](Runtime& runtime) -> std::unique_ptr<ClickDispatcher> {
    UiEvents* events = runtime.services().get<UiEvents>();
    // Without a UiEvents service there is no dispatcher, and the caller gets null.
    if (!events) return nullptr;
    return std::make_unique<UiClickDispatcher>(*events);
  };
}

}  // namespace orchard
