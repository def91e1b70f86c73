/*
 * Takes files dropped on the window and turns them into the avatar picture. An SDL event watch
 * passes each dropped path to Choose, which only queues it under the mutex; Pump takes the queue
 * on the game thread, writes the cropped picture to target_ and tells the listeners. BrowseImage
 * opens nothing: it sets the crop for the files handled afterwards.
 */
#include "platform/picker/desktop_gallery_picker.hpp"

#include <SDL.h>

#include <cmath>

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
    // SDL ignores the result of an event watch; the event stays queued for the window module.
    return 1;
  }
  DesktopGalleryPicker& picker_;
};

DesktopGalleryPicker::DesktopGalleryPicker(std::filesystem::path dataDirectory, LogSink log)
    : target_(std::move(dataDirectory) / kPickedAvatarFileName), log_(std::move(log)) {
  dropWatch_ = std::make_unique<DropWatch>(*this);
}

// Defined here, where DropWatch is complete. dropWatch_ is the last member and so goes first,
// ending the watch before the queue and its mutex are destroyed.
DesktopGalleryPicker::~DesktopGalleryPicker() = default;

void DesktopGalleryPicker::BrowseImage(bool cropping, float aspectRatio) {
  // A ratio of 1.0 with cropping on gives a square; 1.5, or cropping off, keeps the whole picture.
  square_ = cropping && std::fabs(aspectRatio - 1.0f) < 1e-6f;
  log_("picker: drop a PNG or JPEG picture onto the game window to use it");
}

void DesktopGalleryPicker::Choose(const std::filesystem::path& file) {
  std::lock_guard lock(chosenMutex_);
  chosen_.push_back(file);
}

void DesktopGalleryPicker::Pump() {
  std::vector<std::filesystem::path> chosen;
  {
    // Swapping the queue out keeps the lock short: files are read and listeners called without it,
    // so a listener may call Choose.
    std::lock_guard lock(chosenMutex_);
    chosen.swap(chosen_);
  }
  for (const std::filesystem::path& file : chosen) {
    // Checked for each file, as a listener may unsubscribe while handling the one before.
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
