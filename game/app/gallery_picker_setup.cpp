#include "game/app/gallery_picker_setup.hpp"

#include <memory>

#include "platform/app/app_session.hpp"
#include "platform/core/runtime.hpp"
#include "platform/picker/desktop/desktop_gallery_picker.hpp"
#ifdef __EMSCRIPTEN__
#include "platform/picker/desktop/page_file_chooser.hpp"
#else
#include "platform/picker/desktop/panel_file_chooser.hpp"
#endif

namespace orchard {
namespace {

std::unique_ptr<FileChooser> MakeFileChooser([[maybe_unused]] Runtime& runtime) {
#ifdef __EMSCRIPTEN__
  return std::make_unique<PageFileChooser>();
#else
  return std::make_unique<PanelFileChooser>(runtime);
#endif
}

}  // namespace

void SetUpGalleryPicker(AppSession& session) {
  Runtime& runtime = session.runtime();
  registerPickerComponents(runtime.registry());
  auto picker = std::make_shared<DesktopGalleryPicker>(MakeFileChooser(runtime), session.dataDirectory(),
                                                       [&runtime](const std::string& line) { runtime.log().Info(line); });
  runtime.services().add<GalleryPicker>(picker.get());
  session.hooks().Add(FramePhase::Input, [picker = picker.get()](double) { picker->Pump(); });
  session.KeepUntilShutdown(picker);
}

}  // namespace orchard
