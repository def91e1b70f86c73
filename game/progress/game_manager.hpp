#pragma once
// The level screen's controller: sets the screen up (frame rate, first-run initialisation of the saved
// progress, level caption, background, publication of its editor-set references into Modules), owns
// the score and the level bar, eases the shown bar toward its target every frame, answers the home
// button and the back key, and changes the background between levels. There is one per level scene;
// other components find it by a scene-wide lookup each time.
//
// Set-up runs in Awake (scene load), so everything is published before any component of the screen
// starts; Start builds the avatar cells and schedules ShowFirstInter.

#include <cstdint>
#include <vector>

#include "game/play/round/level_screen.hpp"
#include "game/state/level_records.hpp"
#include "game/state/wallet.hpp"
#include "platform/core/assets.hpp"
#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/handles.hpp"
#include "platform/render/sprite.hpp"

namespace orchard {

class Slider;
class SpriteRenderer;
class Text;

// The play-facing part (score, bar, round flags, ring templates) is its base, LevelScreen.
class GameManager : public LevelScreen, public CoinShopDoor {
 public:
  ComponentRef<Text> Score;
  ComponentRef<Text> LevelText;
  ComponentRef<Slider> LevelSlider;
  ObjectRef LevComp;
  ObjectRef ExitMen;
  ObjectRef QuitGame;
  std::vector<ObjectRef> listFriuts;
  std::vector<IndexLevelFruits> listIndexFruits;
  std::vector<ObjectRef> listBooms;
  std::vector<IndexLevelFruits> listIndexBooms;
  std::vector<LevelCocktail> listLevelCocktail;
  std::vector<LevelBadge> listLevelBadge;
  ObjectRef barCocktail;
  ObjectRef boxCocktail;
  ObjectRef barXSpeed;
  ObjectRef myBadge;
  ObjectRef boxShowVideo;
  ObjectRef playWow;
  ObjectRef effectExlosion;
  ObjectRef boxShopCoin;
  ObjectRef audioNewWeapon;
  ObjectRef boxFailed;
  ObjectRef interPopupBox;
  ObjectRef mineRankBar;
  // A world sprite behind the play: the engine draws every canvas over all sprites, so a canvas image
  // would hide the rings and the knife.
  ComponentRef<SpriteRenderer> background;
  std::vector<AssetRef<Sprite>> listBackground;
  std::vector<AssetRef<Sprite>> listBackgroundChristmas;
  int32_t indexBGNow = 0;
  AssetRef<Sprite> avatarBrowse;
  std::vector<AssetRef<Sprite>> listAvatarChoose;
  AssetRef<Sprite> bgTop1;
  AssetRef<Sprite> bgTop2;
  AssetRef<Sprite> bgTop3;
  AssetRef<Sprite> bgTop4;
  AssetRef<Sprite> bgOther;
  ObjectRef containAvatar;
  // The exit question stopped a running timer bar (its "no" starts it again only then).
  bool exitStoppedTimer = false;

  static void Methods(MethodTable<GameManager>& m);
  void VisitFields(FieldVisitor& v) override;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Shows ScoreCount in the score text.
  void ScoreSet() override;
  // Below a full shown bar: the target grows by 0.1 ÷ level (level capped at 7, a stored level of 0 or
  // less counting as 1) × Modules.xSpeed × xFruits. At a full shown bar the level is complete, once per
  // round and only while the round is open: the bar's effect plays, the timer bar stops, the round's
  // questions close, the level-complete panel opens and the social events go out; its opening shows its
  // child "Drink", which pours the level's coins. Further cuts at the full bar complete nothing.
  void SliderSet(int32_t xFruits) override;
  // SliderValue = (1 − percent) × SliderValue.
  void SliderReduct(float percent);
  // SliderValue = 0; the level caption is written again from "LevCount".
  void SliderLoad();
  // Shows a background other than the current one; a list of fewer than two pictures keeps it (logged).
  void RandomBackground();
  // During play (the knife's Playable = 1): the exit question, and the timer bar stands still.
  // Otherwise the quit question. Nothing while a modal panel is open or a game over is on its way.
  void ButHomeClick();
  // Stops barTimer's countdown (its warning sound pauses where it stands); nothing without a bar.
  void StopTimerBar() override;
  // A round runs (the waiting knife's Playable is 1) and has no end yet: its level is not complete and
  // no game over is on its way or open. Only an open round may cost a life, complete its level or be
  // lost; a knife still in flight after the round's end changes nothing.
  bool RoundOpen() override;
  // The round has its end: the questions that belong to it (the exit question) close, and a timer the
  // exit question stopped stays stopped.
  void CloseRoundQuestions() override;
  // The open modal panel the back key went to this frame: the one on top when the key was first asked
  // about in this frame, so that closing it does not hand the same key to the panel beneath. None
  // without a back key this frame or without an open panel.
  GameObject* BackKeyPanel();
  // Opens boxShopCoin, titled for a price the balance does not cover.
  void OpenForShortOfCoins() override;
  void ShowFirstInter() {}
  void ButPolicyClick() {}
  void Reload() {}

  // The level the bar and the caption use: "LevCount", a stored 0 or less counting as 1.
  int32_t LevelOfPlay();

 private:
  void RunFirstRunInitialisation();
  void WriteLevelCaption();
  void PickFirstBackground();
  void PublishToModules();
  const std::vector<AssetRef<Sprite>>& BackgroundsInUse();
  void ShowBackground(const std::vector<AssetRef<Sprite>>& list);
  void AnswerBackKey();

  int backKeyFrame_ = -1;
  ObjectRef backKeyPanel_;
};

}  // namespace orchard
