/*
 * Carries one knife from waiting, through its throw, to what it strikes. Update turns an accepted
 * tap into StartPlay while Playable is 0 and into Throw after that; Throw schedules Inst, which
 * clones this same object as the next waiting knife. Contacts enter at OnTriggerEnter, a bomb or a
 * miss goes on to HandleOver, and the last life leads to SetGameOver and then, delayed, to gameOv.
 * Two knives can exist at once, so what must hold for both sits on the level screen
 * (gameOverPending, ringChanging) rather than on a knife.
 */
#include "game/play/knife/knife_script.hpp"

#include <algorithm>

#include "game/bridges/android_tool.hpp"
#include "game/bridges/bridges.hpp"
#include "game/play/knife/tap_rule.hpp"
#include "game/play/lives/life_controller.hpp"
#include "game/play/lives/timer_controller.hpp"
#include "game/play/mixer/mixer_script.hpp"
#include "game/play/motion/rotate_weapon.hpp"
#include "game/play/motion/trignometric_motions.hpp"
#include "game/play/round/level_screen.hpp"
#include "game/state/modules.hpp"
#include "game/state/requirements.hpp"
#include "game/state/saved_progress.hpp"
#include "game/state/wallet.hpp"
#include "platform/anim/animator.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/runtime.hpp"
#include "platform/input/input_state.hpp"
#include "platform/physics/colliders2d.hpp"
#include "platform/physics/rigidbody2d.hpp"
#include "platform/render/camera_shake.hpp"
#include "platform/render/vibration.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/store/settings_store.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_events.hpp"
#include "platform/ui/text_catalogue.hpp"

namespace orchard {

namespace {

constexpr Vec3 kWaitingPosition{0, -2.5f, 0};
constexpr Vec2 kThrowForce{0, 1300};
// Added once per frame without delta time, so the spin speed follows the frame rate: at 60 frames
// a second it is 1200 degrees a second.
constexpr float kSpinPerFrame = -20;
constexpr float kLifetimeAfterThrow = 1.5f;
constexpr float kNextKnifeDelay = 0.2f;
constexpr float kGameOverDelay = 0.5f;
constexpr Color kStruckTint{1, 1, 1, 0.5f};

// Matches the entry's own index field, not its place in the list; the first match wins. The
// pointer leads into the vector, so it must not be kept across a change to the list.
const AudioWeapon* SoundFor(const std::vector<AudioWeapon>& sounds, int32_t knifeNumber) {
  auto found = std::find_if(sounds.begin(), sounds.end(), [&](const AudioWeapon& s) { return s.index == knifeNumber; });
  return found == sounds.end() ? nullptr : &*found;
}

}  // namespace

void KnifeScript::Methods(MethodTable<KnifeScript>& m) {
  // Throw and SetGameOver schedule "Inst" and "gameOv" by these strings, so a rename has to be
  // made in both places.
  m.add("Inst", &KnifeScript::Inst);
  m.add("gameOv", &KnifeScript::gameOv);
  m.add("SetGameOver", &KnifeScript::SetGameOver);
  m.add("KnifeSpriteChange", &KnifeScript::KnifeSpriteChange);
  m.add("CheckRotate", &KnifeScript::CheckRotate);
}

void KnifeScript::VisitFields(FieldVisitor& v) {
  v.field("FruitsDes", FruitsDes, FieldFlag::NoFile);
  v.field("clicked", clicked, FieldFlag::Private);
  v.field("Splash", Splash);
  v.field("Circle", Circle);
  v.field("Vignette", Vignette);
  v.field("Knifes", Knifes);
  v.field("Playable", Playable, FieldFlag::NoFile);
  v.field("cantPlay", cantPlay);
  v.field("codeKnifeRotate", codeKnifeRotate);
  v.field("audioThrow", audioThrow);
  v.field("audioThrowDefault", audioThrowDefault);
  v.field("listAudioThrow", listAudioThrow);
  v.field("listAudioIdle", listAudioIdle);
  v.field("canSlash", canSlash, FieldFlag::NoFile);
  v.field("canCheck", canCheck, FieldFlag::Private);
}

void KnifeScript::Start() {
  // OnTriggerEnter reads 0 as a miss, so each knife has to begin at 0.
  FruitsDes = 0;
  KnifeSpriteChange();
}

void KnifeScript::KnifeSpriteChange() {
  const int32_t knife = SavedProgress(runtime()).GetInt(keys::kKnifeSel, 0);
  if (SpriteRenderer* renderer = GetComponent<SpriteRenderer>()) {
    // A stored number without a sprite (a shop entry the scene lacks) shows knife 0; the key stays.
    const bool known = knife >= 0 && static_cast<size_t>(knife) < Knifes.size() && Knifes[static_cast<size_t>(knife)];
    // The fallback changes the picture alone: with five sprites and a saved 7, sprite 0 is drawn,
    // while the spin and the sounds below still look up 7. With an empty list the renderer keeps
    // its sprite.
    if (known)
      renderer->sprite = Knifes[static_cast<size_t>(knife)];
    else if (!Knifes.empty())
      renderer->sprite = Knifes[0];
    if (!known)
      runtime().log().Info(gameObject().path() + ": knife " + std::to_string(knife) + " has no sprite; showing knife 0");
  }
  CheckRotate(gameObject());

  if (AudioSource* idle = GetComponent<AudioSource>()) {
    // Stopped before the lookup, so a knife without an idle sound of its own is silent.
    idle->Stop();
    if (const AudioWeapon* sound = SoundFor(listAudioIdle, knife)) {
      idle->clip = sound->audio;
      idle->Play();
    }
  }
  if (GameObject* thrower = audioThrow.get()) {
    if (AudioSource* throwSound = thrower->GetComponent<AudioSource>()) {
      const AudioWeapon* own = SoundFor(listAudioThrow, knife);
      // The default is written back explicitly; otherwise the clip of a previously chosen knife
      // would stay.
      throwSound->clip = own ? own->audio : audioThrowDefault;
    }
  }
}

void KnifeScript::CheckRotate(ObjectRef knife) {
  GameObject* object = knife.get();
  if (!object) return;
  const int32_t chosen = SavedProgress(runtime()).GetInt(keys::kKnifeSel, 0);
  RotateWeapon* spin = object->GetComponent<RotateWeapon>();
  const bool spins = std::find(codeKnifeRotate.begin(), codeKnifeRotate.end(), chosen) != codeKnifeRotate.end();
  if (spins) {
    if (!spin) {
      try {
        object->AddComponent<RotateWeapon>();
      } catch (const std::exception& error) {
        ReportMissing(*this, "CheckRotate", object->path() + ": " + error.what());
      }
    }
    return;
  }
  if (spin) Destroy(spin);
  // Removing the spin leaves the knife at whatever angle it had reached, so it is set upright
  // here.
  object->transform().SetEulerAngles({0, 0, 0});
}

bool KnifeScript::TapThisFrame() {
  const InputState* input = OptionalService<InputState>(runtime());
  if (!input) return false;
  if (!input->pointerDown() && !input->keyDown(Key::Space)) return false;
  if (input->selected()) return false;
  // A press on a shown button or an open panel belongs to the interface, never to the knife.
  const UiEvents* ui = OptionalService<UiEvents>(runtime());
  // The interface test concerns the pointer alone: the space bar passes even while a panel is
  // under the pointer, unless a press begins in the same frame.
  return !(input->pointerDown() && ui && ui->pressBeganOverUi());
}

void KnifeScript::Update() {
  // The spin is a fixed step per frame, so it is the one motion a held game clock does not stop itself.
  if (runtime().time().gameClockPaused()) return;
  if (TapThisFrame() && RefusalOfTap(*this) == TapRefusal::None) {
    // The tap that starts the play does not throw. Without a level screen Playable stays 0, so the
    // next tap tries again.
    if (Playable == 0) {
      if (LevelScreen* gm =
              RequiredObjectOfType<LevelScreen>(*this, "Update", "no GameManager in the scene; play cannot start"))
        StartPlay(*gm);
    } else {
      Throw();
    }
  }
  if (clicked) transform().Rotate({0, 0, kSpinPerFrame});
}

void KnifeScript::StartPlay(LevelScreen& gm) {
  Playable = 1;
  gm.levelCompleted = false;
  runtime().log().Info("此处有广告");
  AndroidTool::single(runtime()).Ad2Func();
  runtime().log().Info("Start game");
  LogProgression(runtime(), ProgressionStatus::Start, "game");
  LogSocialEvents(runtime(), {"LogGame_startEvent"});
  if (GameObject* bar = gm.barTimer.get())
    if (TimerController* timer = bar->GetComponent<TimerController>()) timer->CallStart(1.0f);
  // MixerScript::PlayStillRunning reads this animator value before it builds each following ring;
  // without it the play would stop after the first.
  if (GameObject* camera = runtime().scene().FindWithTag("MainCamera"))
    if (Animator* animator = camera->GetComponent<Animator>()) animator->SetInteger("Playable", 1);
  if (MixerScript* mixer =
          RequiredObjectOfType<MixerScript>(*this, "StartPlay", "no MixerScript in the scene; no ring is built"))
    mixer->InsFruitCon();
}

void KnifeScript::Throw() {
  // Makes RefusalOfTap turn down further taps on this knife and starts the flight spin in Update.
  clicked = true;
  if (GameObject* thrower = audioThrow.get())
    if (AudioSource* throwSound = thrower->GetComponent<AudioSource>()) throwSound->Play();
  if (TrignometricMovement* sway = GetComponent<TrignometricMovement>()) sway->SetEnabled(false);
  if (Rigidbody2D* body = GetComponent<Rigidbody2D>()) {
    // The body has to be dynamic and simulated before the force is added, since a force does not
    // move any other kind of body.
    body->bodyType = RigidbodyType2D::Dynamic;
    body->simulated = true;
    body->AddForce(kThrowForce, ForceMode2D::Force);
  }
  // Update spins the knife in flight; CheckRotate gives the waiting spin back to the clone in
  // Inst.
  if (RotateWeapon* spin = GetComponent<RotateWeapon>()) Destroy(spin);
  Destroy(gameObject(), kLifetimeAfterThrow);
  Invoke("Inst", kNextKnifeDelay);
}

void KnifeScript::Inst() {
  GameObject* next = Instantiate(gameObject(), kWaitingPosition, {0, 0, 0});
  next->name = "刀";
  if (KnifeScript* knife = next->GetComponent<KnifeScript>()) {
    // The thrown knife may have been blocked since its throw, by a ring change or a game over, and
    // its clone must not inherit that. The level's flags still hold the new knife back.
    knife->cantPlay = false;
    knife->canSlash = true;
  }
  // A knife made while a game over is on its way stays hidden until the revive shows it (the level's
  // gameOverPending keeps it from throwing); one made after a revive shows again.
  const LevelScreen* level = OptionalObjectOfType<LevelScreen>(*this);
  if (SpriteRenderer* renderer = next->GetComponent<SpriteRenderer>())
    renderer->SetEnabled(!(level && level->gameOverPending));
  if (TrignometricMovement* sway = next->GetComponent<TrignometricMovement>()) sway->SetEnabled(true);
  CheckRotate(next);
}

void KnifeScript::MarkStruck(GameObject& target) {
  // With its collider off, the faded object cannot be struck again by this knife or the next.
  if (Collider2D* collider = target.GetComponent<Collider2D>()) collider->SetEnabled(false);
  if (SpriteRenderer* renderer = target.GetComponent<SpriteRenderer>()) {
    renderer->sprite = Circle;
    renderer->color = kStruckTint;
  }
}

void KnifeScript::OnTriggerEnter(const TriggerContact& contact) {
  GameObject* other = contact.gameObject();
  if (!other || cantPlay || !canCheck) return;
  const std::string& tag = other->tag;
  // Recorded before the canSlash test and before HandleOver clears canCheck, so Strikes still
  // answers true for this object afterwards.
  if (tag == "Fruits" || tag == "Boom" || tag == "BoomGold") struck_ = other;
  if (tag == "Fruits") {
    if (!canSlash) return;
    if (AudioSource* cut = other->GetComponent<AudioSource>()) cut->Play();
    MarkStruck(*other);
  } else if (tag == "Boom" || tag == "BoomGold") {
    // A gold bomb also takes 30 percent off SliderValue while the round is open, for example 100
    // to 70, and then costs a life like a plain one.
    if (tag == "BoomGold")
      if (LevelScreen* gm = OptionalObjectOfType<LevelScreen>(*this); gm && gm->RoundOpen())
        gm->SliderValue = gm->SliderValue * 0.7f;
    MarkStruck(*other);
    HandleOver(true, 1);
  } else if (tag == "MainCamera") {
    if (FruitsDes == 0)
      HandleOver(false, 1);
    else
      Modules::CheckPlayWow(runtime(), false);
  }
}

void KnifeScript::HandleOver(bool boom, int32_t numLife) {
  // Cleared ahead of every return, so one knife is charged at most once, even if it goes on to
  // touch another bomb or the camera's edge.
  canCheck = false;
  LevelScreen* gm = RequiredObjectOfType<LevelScreen>(*this, "HandleOver", "no GameManager; no life is taken");
  // One end per round: a knife still in flight once the level is complete, the game over is on its way or
  // the round was closed costs nothing and shows nothing.
  if (gm && !gm->RoundOpen()) return;
  if (CameraShake* shake = OptionalObjectOfType<CameraShake>(*this)) shake->ShakeOnce(2.0f, 30.0f, 0.0f, 0.5f);
  Vibrate(runtime());
  if (GameObject* overlay = Vignette.get()) {
    if (Text* message = overlay->GetComponentInChildren<Text>(true)) message->text = boom ? "轰！" : "未命中";
    overlay->SetActive(true);
  }
  Modules::CheckPlayWow(runtime(), true);
  if (!gm) return;
  LifeController* lives = Required(*this, gm->lifeControl ? gm->lifeControl->GetComponent<LifeController>() : nullptr,
                                   "HandleOver", "GameManager.lifeControl has no LifeController; no life is taken");
  if (!lives) return;
  // The life goes before the check. With two icons, the first loss moves indexNow from 0 to 1 and
  // play goes on; the second makes it 2 and ends the round.
  lives->ReductLife(numLife);
  if (!lives->CheckGameOver()) return;
  gm->StopTimerBar();
  SetGameOver();
}

bool KnifeScript::Strikes(const GameObject& target) const {
  return struck_.get() == &target || (!cantPlay && canCheck);
}

void KnifeScript::SetGameOver() {
  LevelScreen* level = OptionalObjectOfType<LevelScreen>(*this);
  // A play ends in one game over, and a round whose level is complete in none: a second knife's miss, or
  // the time running out, while one is on its way or its panel is open adds nothing.
  if (level && !level->RoundOpen()) return;
  if (level) {
    level->gameOverPending = true;
    level->CloseRoundQuestions();
  }
  cantPlay = true;
  Invoke("gameOv", kGameOverDelay);
  // This finds the newest knife, which is the thrown one itself if its successor is not there yet.
  // Inst then hides the successor as it is made, because gameOverPending is already set.
  if (KnifeScript* waiting = OptionalObjectOfType<KnifeScript>(*this))
    if (SpriteRenderer* renderer = waiting->GetComponent<SpriteRenderer>()) renderer->SetEnabled(false);
}

void KnifeScript::ShowForRevive() {
  if (SpriteRenderer* picture = GetComponent<SpriteRenderer>()) picture->SetEnabled(true);
}

void KnifeScript::gameOv() {
  LevelScreen* gm = OptionalObjectOfType<LevelScreen>(*this);
  // Cleared before the panel lookup, so a missing panel cannot leave the level refusing taps for
  // good.
  if (gm) gm->gameOverPending = false;
  runtime().log().Info("游戏结束");
  runtime().log().Info("此处有广告");
  AndroidTool::single(runtime()).Ad2Func();
  LogSocialEvents(runtime(), {"LogGame_endEvent", "LogGame_end_endlessEvent"});
  GameObject* panel = Required(*this, gm ? gm->GameOver.get() : nullptr, "gameOv",
                               "no game-over panel (GameManager.GameOver)");
  if (!panel) {
    cantPlay = false;
    return;
  }
  Transform& buttons = panel->transform();
  // Child 4 is the fifth child, so at least five are needed. With fewer, the panel still opens,
  // with its buttons as they were.
  if (buttons.childCount() > 4) {
    // With a limit of 2, the button shows at counts 0 and 1 and is hidden from 2 on.
    buttons.GetChild(1)->gameObject().SetActive(Modules::countTimeAdAllow < Modules::timeWatchAdAllow);
    GameObject& coinRevive = buttons.GetChild(4)->gameObject();
    coinRevive.SetActive(true);
    const int32_t price = Wallet::RevivePrice();
    if (coinRevive.transform().childCount() > 0)
      if (Text* label = coinRevive.transform().GetChild(0)->gameObject().GetComponent<Text>())
        label->text = WithNumbers("{n} 金币?", {price});
  } else {
    ReportMissing(*this, "gameOv", panel->path() + " needs its revive buttons as children 1 and 4");
  }
  panel->SetActive(true);
  cantPlay = false;
}

}  // namespace orchard
