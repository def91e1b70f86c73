#include "game/progress/game_manager.hpp"

#include <algorithm>

#include "game/bridges/bridges.hpp"
#include "game/play/knife/knife_script.hpp"
#include "game/play/knife/tap_rule.hpp"
#include "game/play/lives/timer_controller.hpp"
#include "game/play/round/modal_panel.hpp"
#include "game/progress/avatar_cells.hpp"
#include "game/progress/box_sequence.hpp"
#include "game/progress/coin_shop.hpp"
#include "game/progress/play_dump.hpp"
#include "game/state/modules.hpp"
#include "game/state/requirements.hpp"
#include "game/state/saved_progress.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/runtime.hpp"
#include "platform/input/input_state.hpp"
#include "platform/render/picture_warm_up.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/store/settings_store.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/text_catalogue.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_image.hpp"

namespace orchard {

namespace {

constexpr int kTargetFrameRate = 60;
// From level 7 on the bar fills at the same pace: 0.1 ÷ 7, about 0.014 per fruit at xSpeed 1.
constexpr int32_t kLevelStepCap = 7;
constexpr float kBarEasePerSecond = 10;

}  // namespace

void GameManager::Methods(MethodTable<GameManager>& m) {
  m.add("ScoreSet", &GameManager::ScoreSet);
  m.add("SliderSet", &GameManager::SliderSet);
  m.add("SliderReduct", &GameManager::SliderReduct);
  m.add("SliderLoad", &GameManager::SliderLoad);
  m.add("RandomBackground", &GameManager::RandomBackground);
  m.add("ButHomeClick", &GameManager::ButHomeClick);
  // Start schedules this method by its string, so the name here and the one given to Invoke must
  // stay the same.
  m.add("ShowFirstInter", &GameManager::ShowFirstInter);
  m.add("ButPolicyClick", &GameManager::ButPolicyClick);
  m.add("Reload", &GameManager::Reload);
}

void GameManager::VisitFields(FieldVisitor& v) {
  v.field("ScoreCount", ScoreCount, FieldFlag::NoFile);
  v.field("Score", Score);
  v.field("LevelText", LevelText);
  v.field("LevelSlider", LevelSlider);
  v.field("FruitStorageRotate", FruitStorageRotate);
  v.field("FruitStorageToss", FruitStorageToss);
  v.field("LevComp", LevComp);
  v.field("GameOver", GameOver);
  v.field("ExitMen", ExitMen);
  v.field("QuitGame", QuitGame);
  v.field("SliderValue", SliderValue, FieldFlag::NoFile);
  v.field("activeFruitCont", activeFruitCont);
  v.field("listFriuts", listFriuts);
  v.field("listIndexFruits", listIndexFruits);
  v.field("listBooms", listBooms);
  v.field("listIndexBooms", listIndexBooms);
  v.field("listLevelCocktail", listLevelCocktail);
  v.field("listLevelBadge", listLevelBadge);
  v.field("barCocktail", barCocktail);
  v.field("barTimer", barTimer);
  v.field("boxCocktail", boxCocktail);
  v.field("barXSpeed", barXSpeed);
  v.field("myBadge", myBadge);
  v.field("boxShowVideo", boxShowVideo);
  v.field("playWow", playWow);
  v.field("effectExlosion", effectExlosion);
  v.field("boxShopCoin", boxShopCoin);
  v.field("audioNewWeapon", audioNewWeapon);
  v.field("lifeControl", lifeControl);
  v.field("boxFailed", boxFailed);
  v.field("interPopupBox", interPopupBox);
  v.field("mineRankBar", mineRankBar);
  v.field("background", background);
  v.field("listBackground", listBackground);
  v.field("listBackgroundChristmas", listBackgroundChristmas);
  v.field("indexBGNow", indexBGNow, FieldFlag::NoFile);
  v.field("avatarBrowse", avatarBrowse);
  v.field("listAvatarChoose", listAvatarChoose);
  v.field("bgTop1", bgTop1);
  v.field("bgTop2", bgTop2);
  v.field("bgTop3", bgTop3);
  v.field("bgTop4", bgTop4);
  v.field("bgOther", bgOther);
  v.field("containAvatar", containAvatar);
  v.field("ringChanging", ringChanging, FieldFlag::NoFile);
  v.field("gameOverPending", gameOverPending, FieldFlag::NoFile);
  v.field("panelClosedAt", panelClosedAt, FieldFlag::NoFile);
  v.field("exitStoppedTimer", exitStoppedTimer, FieldFlag::NoFile);
  v.field("levelCompleted", levelCompleted, FieldFlag::NoFile);
}

void GameManager::Awake() {
  // The screen's boxes are shown in turn from its first frame on (the unlock checks below may ask).
  if (!GetComponent<BoxSequence>()) gameObject().AddComponent<BoxSequence>();
  runtime().time().SetTargetFrameRate(kTargetFrameRate);
  // Must precede the reads below: on a first run it stores the level and the drawn avatar that the
  // next steps load.
  RunFirstRunInitialisation();
  // Loaded here so that a later save of the name writes back the player's stored choice, not the
  // record's start values.
  SettingsStore& store = SavedProgress(runtime());
  Modules::indexAvatar = store.GetInt(keys::kIndexAvatar, 1);
  Modules::useMyAvatar = store.GetInt(keys::kUseMyImage, 0);
  WriteLevelCaption();
  PickFirstBackground();
  // Comes before the Modules calls below so that they find this level's lists and boxes in place.
  PublishToModules();
  Modules::UpdateListCocktailNow(runtime());
  Modules::CheckNewBadge(runtime());
  AddPlayDumpSections(runtime());
}

void GameManager::RunFirstRunInitialisation() {
  SettingsStore& store = SavedProgress(runtime());
  // Any stored value other than 0 ends the set-up here, so a returning player's level and avatar
  // are not overwritten.
  if (store.GetInt(keys::kFirst, 0) != 0) return;
  store.SetInt(keys::kLevCount, 1);
  store.SetInt(keys::kFirst, 1);
  // Avatar numbers start at 1 and Range includes both ends: five avatars give 1 to 5. With an
  // empty list the floor of 1 keeps the range valid and the draw gives 1.
  const int avatars = std::max(1, static_cast<int>(listAvatarChoose.size()));
  Modules::indexAvatar = runtime().random().Range(1, avatars);
  store.SetInt(keys::kIndexAvatar, Modules::indexAvatar);
  store.Save();
}

int32_t GameManager::LevelOfPlay() {
  // The floor also protects SliderSet, which divides by this level.
  return std::max<int32_t>(1, SavedProgress(runtime()).GetInt(keys::kLevCount, 0));
}

void GameManager::WriteLevelCaption() {
  if (Text* caption = LevelText.get()) caption->text = WithNumbers("关卡 {n}", {LevelOfPlay()});
}

// Decided anew at each call, so the list may differ from the one indexBGNow was drawn for; draw a
// new index before showing a picture from it.
const std::vector<AssetRef<Sprite>>& GameManager::BackgroundsInUse() {
  return Modules::CheckChristmas(runtime()) ? listBackgroundChristmas : listBackground;
}

namespace {

// The part of the canvas's width and height the rectangle of `object` covers, whether it is shown or not (an
// object is laid out only while it shows): each rectangle spans its anchors' part of its parent's plus its
// sizeDelta. Nothing for an object outside a canvas.
std::optional<Vec2> ShareOfCanvas(const GameObject& object) {
  const RectTransform* rect = object.GetComponent<RectTransform>();
  const Transform* parent = object.transform().parent();
  if (!rect || !parent) return std::nullopt;
  std::optional<Vec2> outer = parent->gameObject().GetComponent<Canvas>() ? Vec2{1, 1} : ShareOfCanvas(parent->gameObject());
  if (!outer) return std::nullopt;
  const LocalRect reference = Canvas::ReferenceRect();
  return Vec2{outer->x * (rect->anchorMax.x - rect->anchorMin.x) + rect->sizeDelta.x / reference.width,
              outer->y * (rect->anchorMax.y - rect->anchorMin.y) + rect->sizeDelta.y / reference.height};
}

}  // namespace

void GameManager::ShowBackground(const std::vector<AssetRef<Sprite>>& list) {
  SpriteRenderer* picture = background.get();
  if (!picture) return;
  picture->sprite = list[static_cast<size_t>(indexBGNow)];
  auto* ahead = runtime().services().get<PictureWarmUp>();
  if (!ahead || !picture->sprite) return;
  const Sprite& shown = *picture->sprite.get();
  // Have ready what comes next, in the order it comes: the overlay of a miss or a bomb, the level's end and the
  // boxes shown over it, another picture of the list for a later level (at the size this one is shown), the game over.
  auto aheadBelow = [&](GameObject* root) {
    if (root)
      for (UiImage* image : root->GetComponentsInChildren<UiImage>(true))
        if (std::optional<Vec2> share = ShareOfCanvas(image->gameObject()); share && image->sprite)
          ahead->AheadOnView(*image->sprite.get(), *share);
  };
  if (const KnifeScript* knife = OptionalObjectOfType<KnifeScript>(*this)) aheadBelow(knife->Vignette.get());
  aheadBelow(LevComp.get());
  aheadBelow(interPopupBox.get());
  aheadBelow(boxCocktail.get());
  for (const AssetRef<Sprite>& other : list)
    if (other && other != picture->sprite) ahead->Ahead(*other.get(), shown);
  aheadBelow(GameOver.get());
}

void GameManager::PickFirstBackground() {
  const auto& list = BackgroundsInUse();
  if (list.empty()) {
    ReportMissing(*this, "PickFirstBackground", "the background list in use is empty; picture kept");
    return;
  }
  indexBGNow = runtime().random().Range(0, static_cast<int>(list.size()) - 1);
  ShowBackground(list);
}

void GameManager::RandomBackground() {
  const auto& list = BackgroundsInUse();
  if (list.size() < 2) {
    // No other picture to change to: drawing "another index" could never end.
    ReportMissing(*this, "RandomBackground", "fewer than two pictures; picture kept");
    return;
  }
  const int32_t old = indexBGNow;
  // With two pictures or more each draw differs from the old index with a chance of at least one half.
  do {
    // With three pictures and old = 1, a 0 or a 2 ends the loop and a 1 draws again. If the list
    // in use has become shorter than the old index, the first draw is accepted.
    indexBGNow = runtime().random().Range(0, static_cast<int>(list.size()) - 1);
  } while (indexBGNow == old);
  ShowBackground(list);
}

// Modules is static and outlives a scene, so each level's Awake must replace the references left
// by the level before. A new reference that other code reads through Modules needs its line here.
void GameManager::PublishToModules() {
  Modules::listFriuts = listFriuts;
  Modules::listBooms = listBooms;
  Modules::listIndexFruits = listIndexFruits;
  Modules::listIndexBooms = listIndexBooms;
  Modules::listLevelCocktail = listLevelCocktail;
  Modules::listLevelBadge = listLevelBadge;
  Modules::barCocktail = barCocktail;
  Modules::boxCocktail = boxCocktail;
  Modules::barXSpeed = barXSpeed;
  Modules::boxFailed = boxFailed;
  Modules::myBadge = myBadge;
  Modules::boxShowVideo = boxShowVideo;
  Modules::interPopupBox = interPopupBox;
  Modules::playWow = playWow;
  Modules::effectExlosion = effectExlosion;
}

void GameManager::Start() {
  Modules::CheckShowXSpeed(runtime());
  BuildAvatarCells(*this, containAvatar, listAvatarChoose);
  Invoke("ShowFirstInter", 3);
}

void GameManager::Update() {
  if (Slider* bar = LevelSlider.get()) {
    const float factor = std::clamp(kBarEasePerSecond * runtime().time().smoothDeltaTime(), 0.0f, 1.0f);
    bar->SetValue(bar->value() + (SliderValue - bar->value()) * factor);
  }
  const InputState* input = OptionalService<InputState>(runtime());
  if (input && input->keyDown(Key::Escape)) AnswerBackKey();
}

GameObject* GameManager::BackKeyPanel() {
  const int frame = runtime().time().frameCount();
  if (backKeyFrame_ != frame) {
    backKeyFrame_ = frame;
    const InputState* input = OptionalService<InputState>(runtime());
    ModalPanel* top = input && input->keyDown(Key::Escape) ? ModalPanel::Top(runtime().scene()) : nullptr;
    backKeyPanel_ = top ? ObjectRef(&top->gameObject()) : ObjectRef();
  }
  return backKeyPanel_.get();
}

// Over an open panel the back key does what the panel's close or "no" button does (the knife shop's
// ButtonManager answers it there); with no panel open, during play, it asks whether to leave the play.
void GameManager::AnswerBackKey() {
  if (GameObject* panel = BackKeyPanel()) {
    if (ModalPanel* modal = panel->GetComponent<ModalPanel>()) modal->Back();
    return;
  }
  const KnifeScript* knife = OptionalObjectOfType<KnifeScript>(*this);
  if (knife && knife->Playable == 1) ButHomeClick();
}

void GameManager::ScoreSet() {
  if (Text* score = Score.get()) score->text = std::to_string(ScoreCount);
}

void GameManager::SliderSet(int32_t xFruits) {
  const Slider* bar = LevelSlider.get();
  if (!bar || bar->value() < 1.0f) {
    const int32_t lev = std::min(LevelOfPlay(), kLevelStepCap);
    SliderValue += 0.1f / static_cast<float>(lev) * static_cast<float>(Modules::xSpeed) * static_cast<float>(xFruits);
    return;
  }
  // One end per round: the cuts that follow the completion at the full bar (the knife flies on through
  // the ring), and a cut after the round's game over, complete nothing.
  if (!RoundOpen()) return;
  levelCompleted = true;
  if (bar->transform().childCount() > 2)
    if (Animator* effect = bar->transform().GetChild(2)->gameObject().GetComponent<Animator>())
      effect->Play("EffectPlay", 0, 0);
  StopTimerBar();
  CloseRoundQuestions();
  if (GameObject* panel = LevComp.get()) {
    // The drink on the panel pours the level's coins into the counter once per opening, then hides
    // itself.
    if (!panel->activeSelf())
      if (Transform* drink = panel->transform().Find("Drink")) drink->gameObject().SetActive(true);
    panel->SetActive(true);
  }
  LogSocialEvents(runtime(), {"LogGame_endEvent", "LogGame_end_levelsEvent"});
}

void GameManager::OpenForShortOfCoins() { OpenCoinShop(boxShopCoin.get(), CoinShopOpening::ShortOfCoins); }

void GameManager::StopTimerBar() {
  if (GameObject* bar = barTimer.get())
    if (TimerController* timer = bar->GetComponent<TimerController>()) timer->StopProcess();
}

bool GameManager::RoundOpen() {
  const KnifeScript* knife = OptionalObjectOfType<KnifeScript>(*this);
  const bool gameOverOpen = GameOver && GameOver->activeInHierarchy();
  return knife && knife->Playable == 1 && !levelCompleted && !gameOverPending && !gameOverOpen;
}

void GameManager::CloseRoundQuestions() {
  if (GameObject* exit = ExitMen.get()) exit->SetActive(false);
  exitStoppedTimer = false;
}

// percent is a fraction: 0.25 turns a target of 0.8 into 0.6, and 1 empties it. Nothing clamps it,
// so a value above 1 would make the target negative.
void GameManager::SliderReduct(float percent) { SliderValue = (1 - percent) * SliderValue; }

void GameManager::SliderLoad() {
  // Only the target drops to 0; the shown bar glides down in Update. The caption reads the stored
  // level, so a new level must be saved before this call.
  SliderValue = 0;
  WriteLevelCaption();
}

void GameManager::ButHomeClick() {
  if (PlayHeldByPanelOrGameOver(runtime())) return;
  const KnifeScript* knife = OptionalObjectOfType<KnifeScript>(*this);
  if (knife && knife->Playable == 1) {
    if (GameObject* exit = ExitMen.get()) exit->SetActive(true);
    const GameObject* bar = barTimer.get();
    const TimerController* timer = bar ? bar->GetComponent<TimerController>() : nullptr;
    exitStoppedTimer = exitStoppedTimer || (timer && timer->timeStart);
    StopTimerBar();
  } else if (GameObject* quit = QuitGame.get()) {
    quit->SetActive(true);
  }
}

}  // namespace orchard
