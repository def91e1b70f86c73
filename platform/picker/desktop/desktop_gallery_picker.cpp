/*
 * Gathers picture files, refusals and cancels from the chooser and from window drops, and turns
 * them into listener events. Choose, Refuse and Cancel just record an answer under one mutex; Pump
 * takes the recorded answers, writes each picture to the single target path and raises the events.
 * That target file is temporary: it is removed at construction, at destruction and when
 * PictureRead is called with its path.
 */
#include "platform/picker/desktop/desktop_gallery_picker.hpp"

#include <SDL.h>

#include <cmath>
#include <utility>

#include "platform/core/component_registry.hpp"
#include "platform/picker/desktop/picker_browser_panel.hpp"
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
  // SDL may call this on whichever thread queues the event, so it does no more than pass the path
  // to Choose, which locks. The event keeps its string, as the path is copied.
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

DesktopGalleryPicker::DesktopGalleryPicker(std::unique_ptr<FileChooser> chooser, std::filesystem::path dataDirectory,
                                           LogSink log)
    : chooser_(std::move(chooser)), target_(std::move(dataDirectory) / kPickedAvatarFileName), log_(std::move(log)) {
  // Made last, since drops can arrive as soon as the watch exists; declared last too, so it is
  // destroyed before the queue and mutex it uses.
  dropWatch_ = std::make_unique<DropWatch>(*this);
  PictureRead(target_.string());  // one an earlier version of the game left behind
}

DesktopGalleryPicker::~DesktopGalleryPicker() { PictureRead(target_.string()); }

void DesktopGalleryPicker::PictureRead(const std::string& imgPath) {
  std::error_code error;
  // Asked first: a read-only folder refuses even the removal of a file it does not hold.
  if (imgPath != target_.string() || !std::filesystem::exists(target_, error)) return;
  // A false result without an error means the file was already gone, which needs no log line.
  if (std::filesystem::remove(target_, error) || !error) return;
  log_("picker: cannot remove " + target_.string() + ": " + error.message());
}

void DesktopGalleryPicker::BrowseImage(bool cropping, float aspectRatio) {
  // Pump reads this flag, so the latest call decides the crop, even for drops: with (true, 1.0) a
  // 30 by 20 picture becomes 20 by 20.
  square_ = cropping && std::fabs(aspectRatio - 1.0f) < 1e-6f;
  try {
    chooser_->Open({.chosen = [this](const std::filesystem::path& file) { Choose(file); },
                    .cancelled = [this] { Cancel(); },
                    .refused = [this](const std::string& why) { Refuse(why); }});
  } catch (const std::exception& error) {
    log_(std::string("picker: the file chooser cannot be shown (") + error.what() +
         "); a PNG or JPEG file dropped onto the window still works");
  }
}

void DesktopGalleryPicker::Choose(const std::filesystem::path& file) {
  std::lock_guard lock(answersMutex_);
  chosen_.push_back(file);
}

void DesktopGalleryPicker::Refuse(const std::string& why) {
  std::lock_guard lock(answersMutex_);
  refused_.push_back(why);
}

void DesktopGalleryPicker::Cancel() {
  std::lock_guard lock(answersMutex_);
  cancelled_ = true;
}

void DesktopGalleryPicker::Pump() {
  std::vector<std::filesystem::path> chosen;
  std::vector<std::string> refused;
  bool cancelled = false;
  {
    // Swapping keeps the lock short: decoding and listeners run without it, so a listener may call
    // Choose, and that file waits for the next Pump.
    std::lock_guard lock(answersMutex_);
    chosen.swap(chosen_);
    refused.swap(refused_);
    cancelled = std::exchange(cancelled_, false);
  }
  if (cancelled) {
    listeners_.Raise([](GalleryPickerListener& l) { l.OnCancel(); });
  }
  for (const std::filesystem::path& file : chosen) {
    // Tested again for each file, because a listener may unsubscribe while handling the one
    // before.
    if (listeners_.empty()) {
      log_("picker: " + file.string() + " was dropped while no avatar choice is open; ignored");
      continue;
    }
    try {
      // The file is written before either event, so listeners can open the path at once; a second
      // file in the same Pump replaces it.
      auto picture = std::make_shared<const Image>(WritePickedImage(file, target_, square_));
      listeners_.Raise([&](GalleryPickerListener& l) { l.OnImageSelect(target_.string(), ImageOrientation::Normal); });
      listeners_.Raise(
          [&](GalleryPickerListener& l) { l.OnImageLoad(target_.string(), picture, ImageOrientation::Normal); });
    } catch (const PickedImageError& error) {
      listeners_.Raise([&](GalleryPickerListener& l) { l.OnError(error.what()); });
    }
  }
  for (const std::string& why : refused) {
    listeners_.Raise([&](GalleryPickerListener& l) { l.OnError(why); });
  }
}

}  // namespace orchard
