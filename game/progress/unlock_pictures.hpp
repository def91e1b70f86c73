#pragma once
// Two small pictures of the unlocks: ChangeBadge puts the current badge (Modules.oldIndexBadge) on the
// badge display's first child with its sound, cued by the badge animation after "TriPlay";
// RandomCocktail shows a random picture of its own list each time its object is shown.

#include <vector>

#include "platform/core/assets.hpp"
#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/handles.hpp"
#include "platform/render/sprite.hpp"

namespace orchard {

class UiImage;

class ChangeBadge : public Component {
 public:
  static void Methods(MethodTable<ChangeBadge>& m) { m.add("ChangeMyBadge", &ChangeBadge::ChangeMyBadge); }
  void ChangeMyBadge();
};

class RandomCocktail : public Component {
 public:
  std::vector<AssetRef<Sprite>> listCocktail;
  ComponentRef<UiImage> myImage;

  void VisitFields(FieldVisitor& v) override;
  // An empty list keeps the picture.
  void OnEnable() override;
};

}  // namespace orchard
