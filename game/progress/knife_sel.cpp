/*
 * Refreshes one knife entry of the shop from the saved settings. The entry's object name gives its
 * knife number, which is compared with the selected knife and used to look up ownership. The
 * selected entry also copies its icon into the shared preview, so refreshing the entries in any
 * order leaves the preview with the knife in use.
 */
#include "game/progress/knife_sel.hpp"

#include "game/progress/button_manager.hpp"
#include "game/progress/shop_layout.hpp"
#include "game/state/requirements.hpp"
#include "game/state/saved_progress.hpp"
#include "platform/core/runtime.hpp"
#include "platform/store/settings_store.hpp"
#include "platform/ui/outline.hpp"
#include "platform/ui/ui_image.hpp"

namespace orchard {

void KnifeSel::Check() {
  SettingsStore& store = SavedProgress(runtime());
  // Written before anything is read, so the tint at the end already finds knife 0 owned on a first
  // run, and it happens even when the name below does not parse.
  store.SetInt(OwnedKnifeKey(0), 1);
  const std::optional<int32_t> me = ParseKnifeNumber(gameObject().name);
  if (!me) {
    ReportMissing(*this, "Check", "a shop entry is named with its knife number");
    return;
  }
  Transform* icon = transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
  const bool inUse = store.GetInt(keys::kKnifeSel, 0) == *me;
  if (Outline* outline = GetComponent<Outline>()) outline->SetEnabled(inUse);
  if (inUse && icon) {
    Transform* preview = ShopPreview(transform());
    UiImage* from = icon->gameObject().GetComponent<UiImage>();
    UiImage* to = preview ? preview->gameObject().GetComponent<UiImage>() : nullptr;
    if (from && to) to->sprite = from->sprite;
    if (ButtonManager* entry = GetComponent<ButtonManager>(); entry && preview) entry->UpdateRotateKnife(*icon, *preview);
  }
  if (icon)
    if (UiImage* picture = icon->gameObject().GetComponent<UiImage>())
      picture->color = store.GetInt(OwnedKnifeKey(*me), 0) == 1 ? Color{1, 1, 1, 1} : Color{0, 0, 0, 1};
}

void KnifeSelDeactive::Deact() { gameObject().SetActive(false); }

}  // namespace orchard
