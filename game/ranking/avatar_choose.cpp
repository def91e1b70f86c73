/*
 * Handles a tap on a cell of the avatar grid: a plain cell selects its own index at once, the
 * upload cell opens the gallery. The gallery's answer comes back through the picker's callbacks,
 * which arrive only while the enabled upload cell is subscribed; OnImageLoad then starts
 * LoadImage, which reads, scales and publishes the photo. Both routes record the choice in
 * Modules, where useMyAvatar tells a photo (1) from an index (0).
 */
#include "game/ranking/avatar_choose.hpp"

#include "game/progress/game_manager.hpp"
#include "game/ranking/avatar_resize.hpp"
#include "game/ranking/ranking_view.hpp"
#include "game/ranking/request_wait.hpp"
#include "game/ranking/round_photo.hpp"
#include "game/state/modules.hpp"
#include "game/state/requirements.hpp"
#include "game/state/saved_progress.hpp"
#include "platform/core/runtime.hpp"
#include "platform/render/sprite.hpp"
#include "platform/store/settings_store.hpp"
#include "platform/ui/ui_image.hpp"

namespace orchard {
namespace {

constexpr float kPickerAspect = 1.0f;

void ShowMark(Transform& cell, bool shown) {
  if (cell.childCount() > 0) cell.GetChild(0)->gameObject().SetActive(shown);
}

}  // namespace

void AvatarChoose::Methods(MethodTable<AvatarChoose>& m) {
  m.add("ButAvatarClick", &AvatarChoose::ButAvatarClick);
  m.add("HideAllSelected", &AvatarChoose::HideAllSelected);
}

void AvatarChoose::VisitFields(FieldVisitor& v) {
  v.field("typeAvatar", typeAvatar);
  v.field("indexAvatar", indexAvatar);
}

void AvatarChoose::OnEnable() {
  if (!isUploadCell()) return;
  GalleryPicker* picker = runtime().services().get<GalleryPicker>();
  if (picker == nullptr) return;
  picker->Subscribe(this);
  subscribedTo_ = picker;
  if (!picker->CheckPermissions()) picker->RequestPermissions();
}

void AvatarChoose::OnDisable() { StopListening(); }
void AvatarChoose::OnDestroy() { StopListening(); }

// Runs on disable and again on destroy; clearing the pointer makes the second call do nothing. The
// stored pointer also ensures the picker left is the one joined.
void AvatarChoose::StopListening() {
  if (subscribedTo_) subscribedTo_->Unsubscribe(this);
  subscribedTo_ = nullptr;
}

void AvatarChoose::HideAllSelected() {
  if (Transform* cells = transform().parent())
    for (Transform* cell : cells->children()) ShowMark(*cell, false);
}

void AvatarChoose::ButAvatarClick() {
  // Clear first, then mark: this cell is among its parent's children, so the reverse order would
  // wipe its own mark.
  HideAllSelected();
  ShowMark(transform(), true);
  if (isUploadCell()) {
    if (GalleryPicker* picker = runtime().services().get<GalleryPicker>())
      picker->BrowseImage(true, kPickerAspect);
    else
      runtime().log().Info("AvatarChoose: this run has no gallery picker");
    // Modules is still untouched here, so a cancelled or failed pick keeps the avatar in use.
    return;
  }
  Modules::indexAvatar = indexAvatar;
  Modules::useMyAvatar = 0;
  SavedProgress(runtime()).Save();
  // Puts the browse picture back on the grid's first cell, replacing a photo LoadImage may have
  // shown there.
  if (const GameManager* gm = TheLevelScreen(*this))
    if (GameObject* cells = gm->containAvatar.get(); cells && cells->transform().childCount() > 0)
      ShowSprite(cells->transform().GetChild(0)->gameObject().GetComponent<UiImage>(), gm->avatarBrowse);
}

void AvatarChoose::OnImageSelect(const std::string& imgPath, ImageOrientation) {
  if (isUploadCell()) runtime().log().Info("Image Location : " + imgPath);
}

void AvatarChoose::OnImageLoad(const std::string& imgPath, std::shared_ptr<const Image>, ImageOrientation) {
  if (!isUploadCell()) return;
  runtime().log().Info("Image Location : " + imgPath);
  StartCoroutine(LoadImage(imgPath));
}

void AvatarChoose::OnError(const std::string& errorMsg) {
  if (isUploadCell()) runtime().log().Info("Error : " + errorMsg);
}

void AvatarChoose::OnCancel() {
  if (isUploadCell()) runtime().log().Info("Cancel by user");
}

// The path is taken by value because the coroutine runs on after the callback's reference may have
// ended.
Routine AvatarChoose::LoadImage(std::string path) {
  RequestWait wait = RequestWait::GetPhoto(runtime(), "file://" + path);
  while (wait.Waiting()) co_await wait.Next();
  // Reported before the result is checked, so the picker hears of a failed read too.
  if (GalleryPicker* picker = runtime().services().get<GalleryPicker>()) picker->PictureRead(path);
  const std::shared_ptr<const Image> picture = wait.Picture();
  if (!picture) co_return;
  const std::shared_ptr<const Image> photo = Resize(*picture);
  if (!photo) co_return;
  Modules::imageAvatar = photo;
  Modules::useMyAvatar = 1;
  // The cell gets a round copy made for display, while Modules keeps the scaled photo.
  const AssetRef<Sprite> sprite(Sprite::Whole(SpritePicture::FromImage(RoundPhoto(*photo, kPhotoSpriteSide), "own photo")));
  ShowSprite(GetComponent<UiImage>(), sprite);
}

// Turns a scaling exception into null, on which LoadImage stops before changing the avatar.
std::shared_ptr<const Image> AvatarChoose::Resize(const Image& source) {
  try {
    return std::make_shared<const Image>(ScaleAvatar(runtime(), source));
  } catch (const std::exception& error) {
    ReportMissing(*this, "Resize", std::string("the photo cannot be scaled: ") + error.what());
    return nullptr;
  }
}

}  // namespace orchard
