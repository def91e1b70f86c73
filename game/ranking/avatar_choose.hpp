#pragma once
// One cell of the avatar panel (the children of the level screen's containAvatar): a built-in avatar,
// whose tap makes it the player's choice in memory, or the upload cell, whose tap opens the gallery
// picker; the picked photo is read again from the file the picker wrote, scaled so that its shorter side
// is 128 pixels (Resize), shown in the cell and held as Modules.imageAvatar. The choice reaches the
// settings only through the name editor's save.
//
// The built-in cells are copies of the upload cell, so each is subscribed to the picker while it is
// enabled like the cell it was copied from; a cell answers the picker's events only while it is the
// upload cell at that moment, so a photo picked once is loaded once.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/routine.hpp"
#include "platform/picker/gallery_picker.hpp"

namespace orchard {

enum class TypeAvatar : int32_t { Choose = 0, Upload = 1 };

class AvatarChoose : public Component, public GalleryPickerListener {
 public:
  TypeAvatar typeAvatar = TypeAvatar::Choose;
  int32_t indexAvatar = 0;

  static void Methods(MethodTable<AvatarChoose>& m);
  void VisitFields(FieldVisitor& v) override;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void ButAvatarClick();
  void HideAllSelected();

  void OnImageSelect(const std::string& imgPath, ImageOrientation imgOrientation) override;
  void OnImageLoad(const std::string& imgPath, std::shared_ptr<const Image> tex,
                   ImageOrientation imgOrientation) override;
  void OnError(const std::string& errorMsg) override;
  void OnCancel() override;

  Routine LoadImage(std::string path);
  // `source` scaled so that its shorter side is 128 pixels (integer division for the longer side), drawn
  // bilinearly into a render target of that size and read back.
  std::shared_ptr<const Image> Resize(const Image& source);

 private:
  bool isUploadCell() const { return typeAvatar == TypeAvatar::Upload; }
  void StopListening();

  GalleryPicker* subscribedTo_ = nullptr;
};

}  // namespace orchard
