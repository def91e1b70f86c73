#pragma once
// The desktop gallery picker: the player drops a PNG or JPEG file onto the game window, or chooses one in
// the in-game file browser that BrowseImage opens (picker_browser_panel.hpp). The file is read,
// cut to its centred square (when BrowseImage asked for a 1:1 crop, as the phone's picker does) and written
// to kPickedAvatarFileName in the data directory; then OnImageSelect and OnImageLoad go to every
// subscribed listener with that path. A bad or huge file raises OnError with the reason and writes
// nothing; closing the browser raises OnCancel. Files need no permission here. Events are raised in Pump,
// on the game thread, once a frame.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/handles.hpp"
#include "platform/device/log_sink.hpp"
#include "platform/picker/gallery_picker.hpp"
#include "platform/picker/picker_listeners.hpp"

namespace orchard {

class ComponentRegistry;
class Runtime;

// "PickerBrowserPanel", the browser's component: register before the first BrowseImage.
void registerPickerComponents(ComponentRegistry& registry);

class DesktopGalleryPicker : public GalleryPicker {
 public:
  DesktopGalleryPicker(Runtime& runtime, std::filesystem::path dataDirectory, LogSink log);
  ~DesktopGalleryPicker() override;

  // Opens the file browser (once; a second call while it is open does nothing) and keeps the crop asked
  // for. When the browser cannot be shown, the log says so and that a dropped file still works.
  void BrowseImage(bool cropping, float aspectRatio) override;
  bool CheckPermissions() override { return true; }
  void RequestPermissions() override {}
  void Subscribe(GalleryPickerListener* listener) override { listeners_.Add(listener); }
  void Unsubscribe(GalleryPickerListener* listener) override { listeners_.Remove(listener); }

  // A file the player chose; handled at the next Pump. Safe from any thread (the window's drop events).
  void Choose(const std::filesystem::path& file);
  // The browser panel while it is open (tests drive it), else nothing.
  ObjectRef browserPanel() const { return panel_; }

  // Handles the files chosen and the browser closed since the last call. Files chosen while no listener is subscribed (the avatar
  // panel is closed) are logged and dropped.
  void Pump();

 private:
  class DropWatch;

  Runtime& runtime_;
  std::filesystem::path target_;
  LogSink log_;
  PickerListeners listeners_;
  bool square_ = true;
  std::mutex chosenMutex_;
  std::vector<std::filesystem::path> chosen_;
  bool cancelled_ = false;
  ObjectRef panel_;
  std::unique_ptr<DropWatch> dropWatch_;
};

}  // namespace orchard
