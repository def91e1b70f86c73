#pragma once
// The handlers of the interface's buttons that need game logic. Every such button carries its own
// ButtonManager and the scene binds its click to one handler; a handler finds its click sound and the
// panel it closes by walking up from the button a fixed number of levels:
//   NoThanks, Continue, NextLevel, WatchVideo, BuyKnife: sound of the grandparent, the parent closes;
//   ExitYes, ExitNo: sound of the great-grandparent, the grandparent closes;
//   CloseMe: the parent closes; CloseObject(x): x closes.
// Round ends leave the waiting knife shown: a revive keeps the play going (Playable 1), the others
// return to the ready state (Playable 0, the next tap starts a play).
//
// Knife shop entries (isKnife) are named with their knife number and hold: child 0 the knife icon
// (spinning exactly when it carries RotateWeapon; its audio source is the not-enough-coins sound),
// child 1 the price label; the grid (parent) plays the purchase sound; the third ancestor's child 2
// is the message text and child 3 the coin deduction effect; the fourth ancestor's child 2 the preview.

#include <cstdint>

#include "game/play/coins/knife_for_sale.hpp"
#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/handles.hpp"

namespace orchard {

class GameManager;

class ButtonManager : public KnifeForSale {
 public:
  ObjectRef KnifeSel;
  ObjectRef rankManager;
  bool knifeMenAct = false;
  bool isKnife = false;

  static void Methods(MethodTable<ButtonManager>& m);
  void VisitFields(FieldVisitor& v) override;
  void OnEnable() override;
  void Update() override;

  // --- round ends ---
  void NoThanks();
  void WatchVideo();
  void ContinueBuyCoin(ObjectRef audioCoin);
  void NextLevel();
  void ExitYes();
  void ExitNo();
  void QuitGame();
  void CloseMe();
  void CloseObject(ObjectRef parent);
  void Continue();
  void WatchVideoGetCoin();
  void RankClick();
  void ShareFacebook();

  // --- knife shop ---
  // True when the entry's knife is owned ("KnifeSel" + the entry's name reads other than 0).
  bool CheckBought() override;
  // A shop entry: select an owned knife, buy an unowned one the balance covers, or say what it costs.
  void KnifeSelect();
  // The in-play knife offer's buy button (the offer is Modules.knifeName at Modules.knifeCost).
  void BuyKnife();
  void KnifeCustomize();
  void KnifeCustomizeBack();

 private:
  GameObject* Ancestor(int levels) const;
  void PlaySoundOf(int levels) const;
  void HideAncestor(int levels) const;
  GameManager* Level();
  void ReturnToReady(GameManager& level);
  // Gives the entry's knife, paid for, to the player and shows the purchase.
  void BuyEntry(int32_t knife);
  void RefreshShop();
  void ShowPreview(Transform& icon);
  void CloseShopFrom(ButtonManager& opener);
};

}  // namespace orchard
