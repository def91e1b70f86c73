/*
 * Shows a random unlocked cocktail and spills coins on a repeating timer. Coins starts the timer,
 * CoinInst makes one coin per tick and stops the timer itself, and coincon carries the count
 * between ticks.
 */
#include "game/play/coins/random_drink_sprite.hpp"

#include "game/state/modules.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/runtime.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/ui/ui_image.hpp"

namespace orchard {

namespace {

constexpr float kSpillInterval = 0.1f;

}  // namespace

void RandomDrinkSprite::VisitFields(FieldVisitor& v) {
  v.field("coinCount", coinCount);
  v.field("Coin", Coin);
  v.field("containCoin", containCoin);
  v.field("coincon", coincon, FieldFlag::NoFile);
}

void RandomDrinkSprite::ShowRandomCocktail() {
  const auto& unlocked = Modules::listCocktailNow;
  if (unlocked.empty()) return;
  const int index = runtime().random().Range(0, static_cast<int>(unlocked.size()) - 1);
  const AssetRef<Sprite>& cocktail = unlocked[static_cast<size_t>(index)];
  if (SpriteRenderer* picture = GetComponent<SpriteRenderer>()) picture->sprite = cocktail;
  if (UiImage* picture = GetComponent<UiImage>()) picture->sprite = cocktail;
}

void RandomDrinkSprite::Coins() {
  if (transform().childCount() > 0)
    if (AudioSource* spill = transform().GetChild(0)->gameObject().GetComponent<AudioSource>()) spill->Play();
  // The timer finds CoinInst by its name, so this string must match the one in Methods and in
  // CancelInvoke.
  InvokeRepeating("CoinInst", 0, kSpillInterval);
}

void RandomDrinkSprite::CoinInst() {
  // With coinCount 3, the ticks at 0, 0.1 and 0.2 s each make a coin; the fourth only resets the
  // count for the next spill and stops the timer.
  if (coincon >= coinCount) {
    coincon = 0;
    CancelInvoke("CoinInst");
    return;
  }
  coincon += 1;
  GameObject* under = containCoin.get();
  if (Coin && under) Instantiate(Coin, &under->transform());
}

void RandomDrinkSprite::Deactive() {
  // Drawn before hiding, so the new picture is already in place when the drink is next shown.
  ShowRandomCocktail();
  gameObject().SetActive(false);
}

void CoinDestroy::CoinDes() { Destroy(gameObject().ref()); }

}  // namespace orchard
