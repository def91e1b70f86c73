#pragma once
// What the ranking screens share on top of the score requests: the built-in avatar and badge pictures a
// record names, the level screen they come from, the own device identifier, and the photo download that
// puts a player's photo on an image (a neutral picture while it is fetched, kept when the fetch fails).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/assets.hpp"
#include "platform/core/handles.hpp"
#include "game/ranking/record_grammar.hpp"
#include "game/ranking/request_wait.hpp"
#include "platform/core/routine.hpp"
#include "platform/render/sprite.hpp"

namespace orchard {

class Component;
class GameManager;
class Runtime;
class UiImage;

// The level screen, looked up now; nullptr (logged) when the scene has none.
GameManager* TheLevelScreen(const Component& asking);
// Built-in avatar n (entry n − 1 of the level screen's listAvatarChoose); empty when n is out of range.
AssetRef<Sprite> BuiltInAvatar(const Component& asking, int32_t n);
// The badge of the player's own level (entry Modules.oldIndexBadge).
AssetRef<Sprite> OwnBadge();
// The number of built-in avatars a record may name.
std::size_t BuiltInAvatarCount(const Component& asking);

// The fetch of the player's own record ("GetMyScore.php" with the device identifier), started now.
RequestWait FetchMyRecord(Runtime& runtime);
// The own record of a "GetMyScore.php" reply: its first record and the rank in field 3; nothing when the
// reply has no data or the rank is no number.
struct OwnRecord {
  BoardRecord record;
  int32_t rank;
};
std::optional<OwnRecord> ReadOwnRecord(std::string_view reply);

void ShowSprite(const ComponentRef<UiImage>& image, const AssetRef<Sprite>& sprite);
void ShowSprite(UiImage* image, const AssetRef<Sprite>& sprite);

// The photo download: `image` shows `neutral` at once (so it never keeps the picture of another player or
// the row it was copied from), then the photo when it arrives; on a failure (network, HTTP status 400 or
// more, no picture, the 30 s give-up, the image gone meanwhile) it keeps `neutral`. `shown` runs with
// the photo's sprite once it is on the image. Start it on the component that owns the image.
Routine DownloadPhoto(Runtime& runtime, std::string url, ComponentRef<UiImage> image, AssetRef<Sprite> neutral,
                      std::function<void(const AssetRef<Sprite>&)> shown = {});

}  // namespace orchard
