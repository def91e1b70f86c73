#pragma once
// The desktop gallery picker: the player drops a PNG or JPEG file onto the game window. The file is read,
// cut to its centred square (when BrowseImage asked for a 1:1 crop, as the phone's picker does) and written
// to kPickedAvatarFileName in the data directory; then OnImageSelect and OnImageLoad go to every
// subscribed listener with that path. A bad or huge file raises OnError with the reason and writes
// nothing. Files need no permission here. Events are raised in Pump, on the game thread, once a frame.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/device/log_sink.hpp"
#include "platform/picker/gallery_picker.hpp"
#include "platform/picker/picker_listeners.hpp"

namespace orchard {

class DesktopGalleryPicker : public GalleryPicker {
 public:
  DesktopGalleryPicker(std::filesystem::path dataDirectory, LogSink log);
  ~DesktopGalleryPicker() override;

  // Logs how to choose a picture (drop a file onto the window) and keeps the crop asked for.
  void BrowseImage(bool cropping, float aspectRatio) override;
  bool CheckPermissions() override { return true; }
  void RequestPermissions() override {}
  void Subscribe(GalleryPickerListener* listener) override { listeners_.Add(listener); }
  void Unsubscribe(GalleryPickerListener* listener) override { listeners_.Remove(listener); }

  // A file the player chose; handled at the next Pump. Safe from any thread (the window's drop events).
  void Choose(const std::filesystem::path& file);
  // Handles the files chosen since the last call. Files chosen while no listener is subscribed (the avatar
  // panel is closed) are logged and dropped.
  void Pump();

 private:
  class DropWatch;

  std::filesystem::path target_;
  LogSink log_;
  PickerListeners listeners_;
  bool square_ = true;
  std::mutex chosenMutex_;
  std::vector<std::filesystem::path> chosen_;
  std::unique_ptr<DropWatch> dropWatch_;
};

}  // namespace orchard
