#include "platform/picker/desktop/desktop_gallery_picker.hpp"

#include <SDL.h>

#include <cmath>
#include <utility>

#include "platform/core/runtime.hpp"
#include "platform/core/scene_file.hpp"
#include "platform/picker/desktop/picker_browser_panel.hpp"
#include "platform/picker/file_browser.hpp"
#include "platform/picker/picked_image.hpp"

namespace orchard {

// Files dropped onto the window. SDL delivers drops through its event queue, which the window module
// drains; an event watch sees each event as it is queued, so the picker needs nothing from that module.
class DesktopGalleryPicker::DropWatch {
 public:
  explicit DropWatch(DesktopGalleryPicker& picker) : picker_(picker) { SDL_AddEventWatch(&DropWatch::Seen, this); }
  ~DropWatch() { SDL_DelEventWatch(&DropWatch::Seen, this); }
  DropWatch(const DropWatch&) = delete;
  DropWatch& operator=(const DropWatch&) = delete;

 private:
  static int Seen(void* user, SDL_Event* event) {
    if (event->type == SDL_DROPFILE && event->drop.file != nullptr)
      static_cast<DropWatch*>(user)->picker_.Choose(event->drop.file);
    return 1;
  }
  DesktopGalleryPicker& picker_;
};

void registerPickerComponents(ComponentRegistry& registry) {
  registry.add<PickerBrowserPanel>("PickerBrowserPanel");
}

DesktopGalleryPicker::DesktopGalleryPicker(Runtime& runtime, std::filesystem::path dataDirectory, LogSink log)
    : runtime_(runtime), target_(std::move(dataDirectory) / kPickedAvatarFileName), log_(std::move(log)) {
  dropWatch_ = std::make_unique<DropWatch>(*this);
}

DesktopGalleryPicker::~DesktopGalleryPicker() = default;

void DesktopGalleryPicker::BrowseImage(bool cropping, float aspectRatio) {
  square_ = cropping && std::fabs(aspectRatio - 1.0f) < 1e-6f;
  if (panel_) return;
  try {
    GameObject& panelTemplate = runtime_.sceneFiles().LoadTemplate(kPickerBrowserTemplate);
    GameObject* panel = runtime_.scene().Instantiate(ObjectRef(panelTemplate));
    panel_ = ObjectRef(panel);
    panel->GetComponent<PickerBrowserPanel>()->Show(
        FileBrowser(StartingPlaces()), [this](const std::filesystem::path& file) { Choose(file); },
        [this] { cancelled_ = true; });
  } catch (const std::exception& error) {
    log_(std::string("picker: the file browser cannot be shown (") + error.what() +
         "); a PNG or JPEG file dropped onto the window still works");
  }
}

void DesktopGalleryPicker::Choose(const std::filesystem::path& file) {
  std::lock_guard lock(chosenMutex_);
  chosen_.push_back(file);
}

void DesktopGalleryPicker::Pump() {
  std::vector<std::filesystem::path> chosen;
  {
    std::lock_guard lock(chosenMutex_);
    chosen.swap(chosen_);
  }
  if (std::exchange(cancelled_, false)) {
    listeners_.Raise([](GalleryPickerListener& l) { l.OnCancel(); });
  }
  for (const std::filesystem::path& file : chosen) {
    if (listeners_.empty()) {
      log_("picker: " + file.string() + " was dropped while no avatar choice is open; ignored");
      continue;
    }
    try {
      auto picture = std::make_shared<const Image>(WritePickedImage(file, target_, square_));
      listeners_.Raise([&](GalleryPickerListener& l) { l.OnImageSelect(target_.string(), ImageOrientation::Normal); });
      listeners_.Raise(
          [&](GalleryPickerListener& l) { l.OnImageLoad(target_.string(), picture, ImageOrientation::Normal); });
    } catch (const PickedImageError& error) {
      listeners_.Raise([&](GalleryPickerListener& l) { l.OnError(error.what()); });
    }
  }
}

}  // namespace orchard
