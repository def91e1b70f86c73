#pragma once
// The subscribed listeners of a picker, and raising an event to each of them. A listener that
// unsubscribes (or subscribes another) while an event is raised changes the list only for later events.

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/picker/gallery_picker.hpp"

namespace orchard {

class PickerListeners {
 public:
  void Add(GalleryPickerListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
  }
  void Remove(GalleryPickerListener* listener) { std::erase(listeners_, listener); }
  bool empty() const { return listeners_.empty(); }
  void Raise(const std::function<void(GalleryPickerListener&)>& event) const {
    const std::vector<GalleryPickerListener*> now = listeners_;
    for (GalleryPickerListener* listener : now)
      if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) event(*listener);
  }

 private:
  std::vector<GalleryPickerListener*> listeners_;
};

}  // namespace orchard
