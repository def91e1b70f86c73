// The unlock and praise operations of the global record.

#include "game/state/modules.hpp"
#include "game/state/saved_progress.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/runtime.hpp"
#include "platform/device/device.hpp"
#include "platform/store/settings_store.hpp"
#include "platform/ui/ui_image.hpp"

namespace orchard {

namespace {

constexpr int32_t kSpeedBonusAfterLevel = 3;

// Reads 0 when no level was ever saved, and throws std::logic_error when the run has no settings
// store.
int32_t SavedLevel(Runtime& runtime) { return SavedProgress(runtime).GetInt(keys::kLevCount, 0); }

// The image on the child path `indices` below `root` (each index a child of the one before).
UiImage* ImageBelow(GameObject* root, std::initializer_list<int> indices) {
  if (!root) return nullptr;
  Transform* at = &root->transform();
  for (int index : indices) {
    // A hierarchy with fewer children than the path expects gives null, and callers then skip the
    // picture or the bar fill.
    if (index >= at->childCount()) return nullptr;
    at = at->GetChild(index);
  }
  return at->gameObject().GetComponent<UiImage>();
}

void ShowSprite(UiImage* image, const AssetRef<Sprite>& sprite) {
  if (image) image->sprite = sprite;
}

AssetRef<Sprite> FirstPicture(const LevelCocktail& tier) {
  return tier.listCocktail.empty() ? AssetRef<Sprite>{} : tier.listCocktail.front();
}

// The last badge tier whose level is below `level` (the first tier when none is).
size_t BadgeTierFor(int32_t level) {
  size_t index = 0;
  // The comparison is strict and the last match wins, so tiers must be listed by rising level.
  // With tiers at 0, 5 and 10, level 5 still gives index 0 and level 6 gives index 1.
  for (size_t i = 0; i < Modules::listLevelBadge.size(); ++i)
    if (Modules::listLevelBadge[i].level < level) index = i;
  return index;
}

// Matches the exact level, not levels already passed, and stops at the first match even when its
// box is absent.
void ShowFirstBoxAt(Runtime& runtime, const IndexLevelFruitsList& kinds, int32_t level) {
  for (const IndexLevelFruits& kind : kinds) {
    if (kind.level != level) continue;
    if (GameObject* box = kind.boxShow.get()) Modules::ShowInTurn(runtime, *box);
    return;
  }
}

}  // namespace

// Counts successes in a row: with timePlayWow at 8, seven calls stay silent, the eighth sends
// CallPlay and restarts the count; a reset restarts it without a sound.
void Modules::CheckPlayWow(Runtime& runtime, bool reset) {
  if (reset) {
    countPlayWow = 0;
    return;
  }
  countPlayWow += 1;
  if (countPlayWow < timePlayWow) return;
  countPlayWow = 0;
  if (GameObject* praise = playWow.get())
    runtime.SendMessage(*praise, "CallPlay");
  else
    runtime.log().Info("praise: Modules.playWow is absent; no praise sound");
}

bool Modules::CheckChristmas(Runtime& runtime) {
  const Device* device = runtime.services().get<Device>();
  if (!device) {
    runtime.log().Error("Modules.CheckChristmas: the run has no Device service; not Christmas");
    return false;
  }
  const CalendarDate today = device->localDate();
  return today.month == 12 && today.day > 21 && today.day < 28;
}

// Gathers the pictures of the tiers reached at the saved level, opens the box on a tier change,
// then sets the progress towards the next tier.
void Modules::UpdateListCocktailNow(Runtime& runtime) {
  listCocktailNow = {};
  if (listLevelCocktail.empty()) {
    runtime.log().Error("Modules.UpdateListCocktailNow: the cocktail tier list is empty");
    return;
  }
  const int32_t lev = SavedLevel(runtime);
  int32_t index = 0;
  for (size_t i = 0; i < listLevelCocktail.size(); ++i) {
    const LevelCocktail& tier = listLevelCocktail[i];
    if (lev < tier.level) continue;
    listCocktailNow.insert(listCocktailNow.end(), tier.listCocktail.begin(), tier.listCocktail.end());
    index = static_cast<int32_t>(i);
  }
  // The first call takes the current tier as already seen, so a saved game resumed at a high tier
  // does not open the box for it.
  if (firstTime) {
    oldIndexFinal = index;
    firstTime = false;
  }
  const LevelCocktail& reached = listLevelCocktail[static_cast<size_t>(index)];
  if (index != oldIndexFinal) {
    oldIndexFinal = index;
    if (GameObject* box = boxCocktail.get()) {
      ShowSprite(ImageBelow(box, {0, 0}), FirstPicture(reached));
      ShowInTurn(runtime, *box);
    }
  }
  cocktailNext = FirstPicture(reached);
  // Progress runs between the levels of two neighbouring tiers: with tiers at 10 and 20, saved
  // level 14 gives (14 - 10) / (20 - 10) = 0.4.
  const int32_t from = reached.level;
  int32_t to = from;
  if (static_cast<size_t>(index) + 1 < listLevelCocktail.size()) {
    const LevelCocktail& next = listLevelCocktail[static_cast<size_t>(index) + 1];
    cocktailNext = FirstPicture(next);
    to = next.level;
  }
  // At the last tier there is no next one to divide by: the progress counts as complete.
  processCocktail = from == to ? 1.0f : static_cast<float>(lev - from) / static_cast<float>(to - from);
  // Set here and not cleared in this function, so the bar stays hidden on later calls while the
  // flag holds.
  if (from == to) endProcess = true;
  GameObject* bar = barCocktail.get();
  if (!bar) return;
  if (endProcess) {
    bar->SetActive(false);
    return;
  }
  ShowSprite(ImageBelow(bar, {0}), cocktailNext);
  if (UiImage* progress = ImageBelow(bar, {1, 0})) progress->SetFillAmount(processCocktail);
  bar->SetActive(true);
}

void Modules::CheckNewBadge(Runtime& runtime) {
  if (listLevelBadge.empty()) {
    runtime.log().Error("Modules.CheckNewBadge: the badge tier list is empty");
    return;
  }
  const auto index = static_cast<int32_t>(BadgeTierFor(SavedLevel(runtime)));
  // The first call shows the badge picture and records its tier, so the animation fires only when
  // a later call finds another tier.
  if (firstTimeBadge) {
    oldIndexBadge = index;
    ShowSprite(ImageBelow(myBadge.get(), {0}), listLevelBadge[static_cast<size_t>(index)].badge);
    firstTimeBadge = false;
  }
  if (oldIndexBadge == index) return;
  oldIndexBadge = index;
  if (GameObject* badge = myBadge.get())
    if (Animator* animator = badge->GetComponent<Animator>()) animator->SetTrigger("TriPlay");
}

AssetRef<Sprite> Modules::GetBadgeForLevel(int32_t level) {
  // BadgeTierFor returns 0 for an empty list, which would index past its end.
  if (listLevelBadge.empty()) return {};
  return listLevelBadge[BadgeTierFor(level)].badge;
}

void Modules::CheckShowNewFruits(Runtime& runtime) {
  const int32_t lev = SavedLevel(runtime);
  ShowFirstBoxAt(runtime, listIndexFruits, lev);
  ShowFirstBoxAt(runtime, listIndexBooms, lev);
}

void Modules::CheckShowXSpeed(Runtime& runtime) {
  GameObject* bar = barXSpeed.get();
  // The comparison is strict: the bar first appears at saved level 4.
  if (bar && !bar->activeSelf() && SavedLevel(runtime) > kSpeedBonusAfterLevel) bar->SetActive(true);
}

}  // namespace orchard
