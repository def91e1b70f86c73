#include "game/app/presenter_avatar_scaler.hpp"

#include <memory>

#include "game/ranking/avatar_resize.hpp"
#include "platform/app/app_session.hpp"
#include "platform/core/runtime.hpp"
#include "platform/shell/sdl_presenter.hpp"

namespace orchard {
namespace {

class PresenterAvatarScaler final : public AvatarScaler {
 public:
  explicit PresenterAvatarScaler(Runtime& runtime) : runtime_(runtime) {}

  std::optional<Image> Scale(const Image& picture, int width, int height) override {
    // The presenter is made after the plugins are set up, so it is looked up at each use.
    auto* presenter = dynamic_cast<SdlPresenter*>(runtime_.services().get<Presenter>());
    if (presenter == nullptr) return std::nullopt;
    return presenter->renderer().RenderScaled(picture, width, height);
  }

 private:
  Runtime& runtime_;
};

}  // namespace

void SetUpAvatarScaler(AppSession& session) {
  auto scaler = std::make_shared<PresenterAvatarScaler>(session.runtime());
  session.runtime().services().add<AvatarScaler>(scaler.get());
  session.KeepUntilShutdown(scaler);
}

}  // namespace orchard
