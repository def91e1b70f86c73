#pragma once
// The gallery image picker the avatar choice uses: browse for one image (cropped to a square), its
// permission check, and four events it raises on the game thread to every subscribed listener. The desktop
// adapter is DesktopGalleryPicker; tests use RecordingGalleryPicker behind the same interface.

#include <memory>
#include <string>

#include "platform/image/image.hpp"

namespace orchard {

// How the picture was held when taken. Desktop files come upright.
enum class ImageOrientation { Normal = 0 };

class GalleryPickerListener {
 public:
  virtual ~GalleryPickerListener() = default;
  // A picture was chosen; `imgPath` is the file the picker wrote.
  virtual void OnImageSelect(const std::string& imgPath, ImageOrientation imgOrientation) = 0;
  // The picture is ready: `tex` as written to `imgPath` (the square crop).
  virtual void OnImageLoad(const std::string& imgPath, std::shared_ptr<const Image> tex,
                           ImageOrientation imgOrientation) = 0;
  // The chosen file gave no usable picture; `errorMsg` says which file and why. Nothing was written.
  virtual void OnError(const std::string& errorMsg) = 0;
  // The player closed the browser without choosing.
  virtual void OnCancel() = 0;
};

class GalleryPicker {
 public:
  virtual ~GalleryPicker() = default;
  // Asks the player for one image; with `cropping`, it is cut to `aspectRatio` (width / height; 1 is a
  // centred square). The answer comes later as events.
  virtual void BrowseImage(bool cropping, float aspectRatio) = 0;
  // True when reading pictures needs no further permission.
  virtual bool CheckPermissions() = 0;
  virtual void RequestPermissions() = 0;
  // A listener receives every event from Subscribe until Unsubscribe (call it before the listener dies).
  virtual void Subscribe(GalleryPickerListener* listener) = 0;
  virtual void Unsubscribe(GalleryPickerListener* listener) = 0;
  // The game has read the picture OnImageLoad named (or given up reading it): a picker that wrote it there for
  // the game removes it, since the photo lives in memory only.
  virtual void PictureRead(const std::string& imgPath) { (void)imgPath; }
};

}  // namespace orchard
