/*
 * Helpers shared by the ranking widgets: they look up built-in avatars and the own badge, fetch
 * and read the player's record, and put sprites on images. Lookups that fail give an empty result
 * instead of an error, and DownloadPhoto reports a finished photo through its callback.
 */
#include "game/ranking/ranking_view.hpp"

#include "game/progress/game_manager.hpp"
#include "game/ranking/request_wait.hpp"
#include "game/state/modules.hpp"
#include "game/state/requirements.hpp"
#include "platform/core/runtime.hpp"
#include "platform/device/device.hpp"
#include "platform/ui/ui_image.hpp"

namespace orchard {

GameManager* TheLevelScreen(const Component& asking) {
  return RequiredObjectOfType<GameManager>(asking, "LevelScreen", "no level screen (GameManager)");
}

// n counts from 1, so 1 gives listAvatarChoose[0]; zero, negative or too large numbers give an
// empty sprite.
AssetRef<Sprite> BuiltInAvatar(const Component& asking, int32_t n) {
  const GameManager* gm = TheLevelScreen(asking);
  if (gm == nullptr || n < 1 || static_cast<std::size_t>(n) > gm->listAvatarChoose.size()) return {};
  return gm->listAvatarChoose[static_cast<std::size_t>(n - 1)];
}

std::size_t BuiltInAvatarCount(const Component& asking) {
  const GameManager* gm = TheLevelScreen(asking);
  return gm ? gm->listAvatarChoose.size() : 0;
}

AssetRef<Sprite> OwnBadge() {
  const LevelBadgeList& tiers = Modules::listLevelBadge;
  const int32_t index = Modules::oldIndexBadge;
  if (index < 0 || static_cast<std::size_t>(index) >= tiers.size()) return {};
  return tiers[static_cast<std::size_t>(index)].badge;
}

// Without a Device service the request still goes out, with an empty identifier.
RequestWait FetchMyRecord(Runtime& runtime) {
  const Device* device = runtime.services().get<Device>();
  return RequestWait::PostForm(runtime, Modules::linkGetMyScore, {{"idDevice", device ? device->uniqueIdentifier() : ""}});
}

std::optional<OwnRecord> ReadOwnRecord(std::string_view reply) {
  BoardReply parsed = ParseBoardReply(reply);
  if (parsed.noData) return std::nullopt;
  // The rank is read before the record is moved out below.
  const std::optional<int32_t> rank = parsed.records.front().Number(3);
  if (!rank) return std::nullopt;
  return OwnRecord{std::move(parsed.records.front()), *rank};
}

// An empty sprite is assigned too and clears the picture.
void ShowSprite(UiImage* image, const AssetRef<Sprite>& sprite) {
  if (image) image->sprite = sprite;
}

void ShowSprite(const ComponentRef<UiImage>& image, const AssetRef<Sprite>& sprite) { ShowSprite(image.get(), sprite); }

// Strings and handles are taken by value because the routine outlives the call that started it.
Routine DownloadPhoto(Runtime& runtime, std::string url, ComponentRef<UiImage> image, AssetRef<Sprite> neutral,
                      std::function<void(const AssetRef<Sprite>&)> shown) {
  ShowSprite(image, neutral);
  RequestWait wait = RequestWait::GetPhoto(runtime, url);
  while (wait.Waiting()) co_await wait.Next();
  const std::shared_ptr<Sprite> photo = wait.PhotoSprite();
  // On failure the neutral picture stays and shown is not called.
  if (!photo) co_return;
  // The row may have been destroyed during the wait, so the image is checked again.
  if (!image) {
    runtime.log().Info("photo: " + url + " arrived for an image that is gone; dropped");
    co_return;
  }
  const AssetRef<Sprite> sprite(photo);
  ShowSprite(image, sprite);
  if (shown) shown(sprite);
}

}  // namespace orchard
