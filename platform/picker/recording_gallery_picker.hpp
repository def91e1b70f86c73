#pragma once
// A gallery picker for tests: records what the game asks and raises the events a test chooses, to the
// listeners subscribed at that moment, like a real picker.

#include <memory>
#include <string>
#include <vector>

#include "platform/picker/gallery_picker.hpp"
#include "platform/picker/picker_listeners.hpp"

namespace orchard {

class RecordingGalleryPicker : public GalleryPicker {
 public:
  struct Browse {
    bool cropping;
    float aspectRatio;
  };

  void BrowseImage(bool cropping, float aspectRatio) override { browses.push_back({cropping, aspectRatio}); }
  bool CheckPermissions() override { return permissionsGranted; }
  void RequestPermissions() override {
    ++permissionRequests;
    permissionsGranted = true;
  }
  void Subscribe(GalleryPickerListener* listener) override {
    listeners_.Add(listener);
    ++subscriptions;
  }
  void Unsubscribe(GalleryPickerListener* listener) override { listeners_.Remove(listener); }
  bool HasListeners() const { return !listeners_.empty(); }

  // What a real picker raises once the player has chosen (select, then load), failed, or cancelled.
  void RaisePicked(const std::string& path, std::shared_ptr<const Image> picture) {
    listeners_.Raise([&](GalleryPickerListener& l) { l.OnImageSelect(path, ImageOrientation::Normal); });
    listeners_.Raise([&](GalleryPickerListener& l) { l.OnImageLoad(path, picture, ImageOrientation::Normal); });
  }
  void RaiseError(const std::string& message) {
    listeners_.Raise([&](GalleryPickerListener& l) { l.OnError(message); });
  }
  void RaiseCancel() {
    listeners_.Raise([](GalleryPickerListener& l) { l.OnCancel(); });
  }

  std::vector<Browse> browses;
  bool permissionsGranted = true;
  int permissionRequests = 0;
  int subscriptions = 0;

 private:
  PickerListeners listeners_;
};

}  // namespace orchard
