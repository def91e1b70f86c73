#pragma once
// The desktop gallery picker: the player drops a PNG or JPEG file onto the game window, or names one in
// the chooser that BrowseImage opens (file_chooser.hpp: the in-game file browser natively, the page's file
// chooser in the browser build). The file is read, cut to its centred square (when BrowseImage asked for a
// 1:1 crop, as the phone's picker does) and written to kPickedAvatarFileName in the data directory; then
// OnImageSelect and OnImageLoad go to every subscribed listener with that path. A bad or huge file, or one
// the chooser could not hand over, raises OnError with the reason and writes nothing; closing the chooser
// raises OnCancel. Files need no permission here. Events are raised in Pump, on the game thread, once a
// frame.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/device/log_sink.hpp"
#include "platform/picker/desktop/file_chooser.hpp"
#include "platform/picker/gallery_picker.hpp"
#include "platform/picker/picker_listeners.hpp"

namespace orchard {

class ComponentRegistry;

// "PickerBrowserPanel", the in-game file browser's component: register before its first Open.
void registerPickerComponents(ComponentRegistry& registry);

class DesktopGalleryPicker : public GalleryPicker {
 public:
  DesktopGalleryPicker(std::unique_ptr<FileChooser> chooser, std::filesystem::path dataDirectory, LogSink log);
  ~DesktopGalleryPicker() override;

  // Opens the chooser (once; a second call while it is open shows no second one) and keeps the crop asked
  // for. When the chooser cannot be shown, the log says so and that a dropped file still works.
  void BrowseImage(bool cropping, float aspectRatio) override;
  bool CheckPermissions() override { return true; }
  void RequestPermissions() override {}
  void Subscribe(GalleryPickerListener* listener) override { listeners_.Add(listener); }
  void Unsubscribe(GalleryPickerListener* listener) override { listeners_.Remove(listener); }
  // Removes the picture written for the game (also one an earlier run left, at construction, and one still
  // unread, at destruction).
  void PictureRead(const std::string& imgPath) override;

  // A file the player chose; handled at the next Pump. Safe from any thread (the window's drop events).
  void Choose(const std::filesystem::path& file);
  FileChooser& chooser() { return *chooser_; }

  // Handles the files chosen, the refusals and the chooser closed since the last call. Files chosen while
  // no listener is subscribed (the avatar panel is closed) are logged and dropped.
  void Pump();

 private:
  class DropWatch;

  void Refuse(const std::string& why);
  void Cancel();

  std::unique_ptr<FileChooser> chooser_;
  std::filesystem::path target_;
  LogSink log_;
  PickerListeners listeners_;
  bool square_ = true;
  std::mutex answersMutex_;  // the answers below come from the chooser or the window's drops
  std::vector<std::filesystem::path> chosen_;
  std::vector<std::string> refused_;
  bool cancelled_ = false;
  std::unique_ptr<DropWatch> dropWatch_;
};

}  // namespace orchard
