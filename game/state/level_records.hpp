#pragma once
// The plain records the level screen fills in the editor and lends to the rest of the game through the
// global record: which fruit and bomb kinds a level allows, and the cocktail and badge tiers.

#include <cstdint>
#include <vector>

#include "platform/core/assets.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/handles.hpp"
#include "platform/render/sprite.hpp"

namespace orchard {

// Gates a fruit or bomb kind by level: the kind `index` may appear once "LevCount" reaches `level`;
// `boxShow` (may be absent) announces it.
struct IndexLevelFruits {
  int32_t index = 0;
  int32_t level = 0;
  ObjectRef boxShow;

  IndexLevelFruits() = default;
  IndexLevelFruits(int32_t indexInput, int32_t levelInput, ObjectRef boxShowInput)
      : index(indexInput), level(levelInput), boxShow(boxShowInput) {}

  void VisitFields(FieldVisitor& v) {
    v.field("index", index);
    v.field("level", level);
    v.field("boxShow", boxShow);
  }
};

// One cocktail tier: unlocked from `level` on; the first picture stands for the tier.
struct LevelCocktail {
  int32_t level = 0;
  std::vector<AssetRef<Sprite>> listCocktail;

  LevelCocktail() = default;
  LevelCocktail(int32_t levelInput, std::vector<AssetRef<Sprite>> cocktailInput)
      : level(levelInput), listCocktail(std::move(cocktailInput)) {}

  void VisitFields(FieldVisitor& v) {
    v.field("level", level);
    v.field("listCocktail", listCocktail);
  }
};

// One badge tier: earned once the level is above `level`.
struct LevelBadge {
  int32_t level = 0;
  AssetRef<Sprite> badge;

  LevelBadge() = default;
  LevelBadge(int32_t levelInput, AssetRef<Sprite> badgeInput) : level(levelInput), badge(std::move(badgeInput)) {}

  void VisitFields(FieldVisitor& v) {
    v.field("level", level);
    v.field("badge", badge);
  }
};

}  // namespace orchard
