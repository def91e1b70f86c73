#pragma once
// A picker listener for tests: records each event, in order, and keeps the last picture loaded.

#include <memory>
#include <string>
#include <vector>

#include "platform/picker/gallery_picker.hpp"

namespace orchard::testing {

struct PickerEventLog : GalleryPickerListener {
  void OnImageSelect(const std::string& path, ImageOrientation) override { events.push_back("select " + path); }
  void OnImageLoad(const std::string& path, std::shared_ptr<const Image> tex, ImageOrientation) override {
    events.push_back("load " + path);
    picture = std::move(tex);
  }
  void OnError(const std::string& message) override { events.push_back("error " + message); }
  void OnCancel() override { events.push_back("cancel"); }

  std::vector<std::string> events;
  std::shared_ptr<const Image> picture;
};

}  // namespace orchard::testing
