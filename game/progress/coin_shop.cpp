/*
 * Links the coin shop's buttons to the wallet. A product click requests a video, and the coins are
 * granted in its callback; opening the box goes through OpenCoinShop, which picks the title from
 * the reason for opening.
 */
#include "game/progress/coin_shop.hpp"

#include "game/bridges/android_tool.hpp"
#include "game/bridges/bridges.hpp"
#include "game/play/coins/balance_text.hpp"
#include "game/state/requirements.hpp"
#include "game/state/wallet.hpp"
#include "platform/core/runtime.hpp"
#include "platform/ui/text.hpp"

namespace orchard {

namespace {

void AddTopUp(Runtime& runtime) {
  // Granted before the text is looked up, so a missing counter text affects only the display, not
  // the coins.
  Wallet(runtime).Grant(kTopUpVideoCoins);
  // The counter is found by its path in the scene.
  GameObject* rig = runtime.scene().Find("CamShake");
  Transform* count = rig ? rig->transform().Find("Main Camera/Canvas/CoinText/Text") : nullptr;
  if (Text* text = Required(runtime, "coin top-up", count ? count->gameObject().GetComponent<Text>() : nullptr,
                            "no coin text at CamShake/Main Camera/Canvas/CoinText/Text"))
    ShowBalance(runtime, *text);
}

}  // namespace

void ProductButton::VisitFields(FieldVisitor& v) {
  v.field("Name", Name);
  v.field("price", price);
  v.field("productID", productID);
}

void ProductButton::OnClick() {
  Runtime& run = runtime();
  AndroidTool::single(run).CallAdEvent(AndroidToolEnum::VideoClick, AdCallBack([&run] { AddTopUp(run); }));
}

void CoinShopTitle::VisitFields(FieldVisitor& v) {
  v.field("title", title);
  v.field("shortOfCoins", shortOfCoins);
  v.field("browsing", browsing);
}

void OpenCoinShop(GameObject* box, CoinShopOpening why) {
  if (!box) return;
  // The title is set before the box is shown; a box without titles opens with the text it has.
  if (const CoinShopTitle* titles = box->GetComponent<CoinShopTitle>())
    if (Text* title = titles->title.get())
      title->text = why == CoinShopOpening::ShortOfCoins ? titles->shortOfCoins : titles->browsing;
  box->SetActive(true);
}

void CoinShopClick::ButShopCoinClick() {
  runtime().log().Info("此处有广告");
  AndroidTool::single(runtime()).Ad2Func();
  OpenCoinShop(shopCoinBox.get(), CoinShopOpening::Browsing);
}

void TestCoin::Awake() {
  // Replaces the balance instead of adding to it: a firstCoin of 500 over a balance of 120 leaves
  // 500. Zero or a negative value keeps the saved balance.
  if (firstCoin > 0) Wallet(runtime()).Overwrite(firstCoin);
}

}  // namespace orchard
