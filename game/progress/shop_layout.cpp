/*
 * Finds objects around a shop entry by their position in the tree and reads knife numbers from
 * object names. Handlers share these helpers, so a change in the shop's hierarchy has to be
 * matched by the level and child numbers used here.
 */
#include "game/progress/shop_layout.hpp"

#include <charconv>

#include "platform/audio/audio_source.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"

namespace orchard {

Transform* ShopPlace(const Transform& entry, int levels, int index) {
  const Transform* at = &entry;
  for (int i = 0; i < levels && at; ++i) at = at->parent();
  return at && index < at->childCount() ? at->GetChild(index) : nullptr;
}

Transform* ShopPreview(const Transform& entry) { return ShopPlace(entry, 4, 2); }

void PlaySoundAt(const Transform* place) {
  if (!place) return;
  if (AudioSource* sound = place->gameObject().GetComponent<AudioSource>()) sound->Play();
}

// The whole text must be consumed: "12" gives 12, while "12a" stops early and gives nothing. A
// negative number, an empty name or a value beyond 32 bits gives nothing too.
std::optional<int32_t> ParseKnifeNumber(const std::string& name) {
  int32_t number = 0;
  const char* end = name.data() + name.size();
  const auto [stop, error] = std::from_chars(name.data(), end, number);
  if (name.empty() || error != std::errc{} || stop != end || number < 0) return std::nullopt;
  return number;
}

}  // namespace orchard
