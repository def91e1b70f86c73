/*
 * Puts pictures on two displays: the current badge on demand, and a random choice from a list at
 * each enable. Both leave the old picture in place when there is nothing to show.
 */
#include "game/progress/unlock_pictures.hpp"

#include "game/state/modules.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/runtime.hpp"
#include "platform/ui/ui_image.hpp"

namespace orchard {

void ChangeBadge::ChangeMyBadge() {
  if (AudioSource* sound = GetComponent<AudioSource>()) sound->Play();
  // A negative index turns into a huge unsigned value here, so the single size test below rejects
  // it as well.
  const auto index = static_cast<size_t>(Modules::oldIndexBadge);
  if (transform().childCount() == 0 || index >= Modules::listLevelBadge.size()) return;
  if (UiImage* picture = transform().GetChild(0)->gameObject().GetComponent<UiImage>())
    picture->sprite = Modules::listLevelBadge[index].badge;
}

void RandomCocktail::VisitFields(FieldVisitor& v) {
  v.field("listCocktail", listCocktail);
  v.field("myImage", myImage);
}

void RandomCocktail::OnEnable() {
  UiImage* image = myImage.get();
  if (!image || listCocktail.empty()) return;
  image->sprite = listCocktail[static_cast<size_t>(runtime().random().Range(0, static_cast<int>(listCocktail.size()) - 1))];
}

}  // namespace orchard
