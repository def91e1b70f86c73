/*
 * Collects the cut pieces, shows one fill layer for each counted piece and brings the next ring
 * once the count reaches Modules::TotalFruit. OnTriggerEnter passes a counted piece to
 * ReceiveCounted; the piece that completes the ring blocks the knife and schedules FruitDesIns,
 * which unblocks it and calls InsFruitCon if the play still runs. The knife calls InsFruitCon
 * directly for the first ring. The level screen's activeFruitCont is the ring in play, and its
 * ringChanging covers the gap between two rings.
 */
#include "game/play/mixer/mixer_script.hpp"

#include <string>

#include "game/play/knife/knife_script.hpp"
#include "game/play/lives/toss_controller.hpp"
#include "game/play/mixer/ring_choice.hpp"
#include "game/play/mixer/ring_dump.hpp"
#include "game/play/round/level_screen.hpp"
#include "game/state/modules.hpp"
#include "game/state/requirements.hpp"
#include "game/state/saved_progress.hpp"
#include "platform/anim/animator.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/runtime.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/store/settings_store.hpp"

namespace orchard {

namespace {

constexpr Vec3 kCountedSplashAt{-1.8f, -1.8f, 0};
constexpr Vec3 kExtraSplashAt{-1.8f, -1.6f, 0};
constexpr Vec3 kRingSpawn{0, 1.8f, 0};
constexpr float kSplashLifetime = 1.0f;
constexpr float kPieceRemoval = 0.02f;
constexpr float kNextRingDelay = 0.8f;

}  // namespace

void MixerScript::VisitFields(FieldVisitor& v) {
  v.field("FruitCount", FruitCount);
  v.field("gm", gm);
  v.field("indexOldShape", indexOldShape);
}

LevelScreen* MixerScript::Screen() {
  // Looked up again for as long as gm is empty, so a screen that appears after Start is still
  // found.
  if (!gm) gm = OptionalObjectOfType<LevelScreen>(*this);
  return gm.get();
}

void MixerScript::Awake() { AddRingDumpSection(runtime()); }

void MixerScript::Start() {
  gm = OptionalObjectOfType<LevelScreen>(*this);
  HideFillLayers();
}

void MixerScript::HideFillLayers() {
  if (transform().childCount() == 0) return;
  for (Transform* layer : transform().GetChild(0)->children()) layer->gameObject().SetActive(false);
}

void MixerScript::OnTriggerEnter(const TriggerContact& contact) {
  GameObject* piece = contact.gameObject();
  if (!piece) return;
  if (piece->tag == "Cutted") ReceiveCounted(*piece);
  if (piece->tag == "CuttedExtra") {
    ReleaseSplash(*piece, kExtraSplashAt);
    Destroy(*piece, kPieceRemoval);
  }
}

void MixerScript::ReceiveCounted(GameObject& piece) {
  LevelScreen* screen = Screen();
  const bool ringInPlay = screen && screen->activeFruitCont && Modules::TotalFruit > 0;
  if (!ringInPlay) {
    // A piece of a ring that is gone: it leaves, uncounted.
    ReleaseSplash(piece, kCountedSplashAt);
    Destroy(piece, kPieceRemoval);
    return;
  }
  SpriteRenderer* layer = nullptr;
  // FruitCount is still the number of pieces before this one, so the first piece shows layer 0.
  // Pieces beyond the last layer show nothing new but are counted all the same.
  if (transform().childCount() > 0 && FruitCount >= 0 && FruitCount < transform().GetChild(0)->childCount()) {
    GameObject& layerObject = transform().GetChild(0)->GetChild(FruitCount)->gameObject();
    layerObject.SetActive(true);
    layer = layerObject.GetComponent<SpriteRenderer>();
  }
  if (piece.transform().childCount() > 0) {
    GameObject& splash = piece.transform().GetChild(0)->gameObject();
    if (layer)
      if (ParticleSystem* particles = splash.GetComponent<ParticleSystem>()) layer->color = particles->startColor;
    if (Animator* animator = GetComponent<Animator>()) animator->SetTrigger("FruitHit");
    ReleaseSplash(piece, kCountedSplashAt);
  }
  Destroy(piece, kPieceRemoval);
  FruitCount += 1;
  // During a ring change a piece counts toward the next ring; it cannot clear the ring going away a
  // second time (that second change would replace the next ring a moment after it is built).
  if (screen->ringChanging) return;
  // With a TotalFruit of 5, the fifth counted piece gets past this line.
  if (FruitCount < Modules::TotalFruit) return;
  // A toss ring counts its fruits group by group as they are tossed: with groups still to come, the
  // count reached is not the ring's, and the pieces of the later groups count on.
  if (const TossController* toss = screen->activeFruitCont->GetComponent<TossController>();
      toss && !toss->EveryGroupTossed())
    return;
  BlockKnife(true);
  if (AudioSource* clear = GetComponent<AudioSource>()) clear->Play();
  // Reset now rather than in FruitDesIns, so that pieces landing during the 0.8 s wait are kept
  // for the next ring.
  FruitCount = 0;
  Invoke("FruitDesIns", kNextRingDelay);
}

void MixerScript::ReleaseSplash(GameObject& piece, Vec3 at) {
  if (piece.transform().childCount() == 0) return;
  GameObject& splash = piece.transform().GetChild(0)->gameObject();
  splash.SetActive(true);
  splash.transform().SetPosition(at);
  splash.transform().SetEulerAngles({0, 0, 0});
  Destroy(splash, kSplashLifetime);
  // Detached because the callers destroy the piece after 0.02 s, and a splash still attached would
  // go with it instead of lasting its full second. Passing true keeps the position set above.
  splash.transform().SetParent(nullptr, true);
}

void MixerScript::BlockKnife(bool blocked) {
  if (KnifeScript* knife = OptionalObjectOfType<KnifeScript>(*this)) knife->cantPlay = blocked;
  // The knife found now may be the flying one, whose successor starts unblocked: the level holds the
  // ring change for every knife.
  if (LevelScreen* screen = Screen()) screen->ringChanging = blocked;
}

bool MixerScript::PlayStillRunning() {
  GameObject* camera = runtime().scene().FindWithTag("MainCamera");
  // Without an animator the answer is false, so no further ring follows.
  Animator* animator = Required(*this, camera ? camera->GetComponent<Animator>() : nullptr, "FruitDesIns",
                                "the main camera has no Animator; no next ring");
  return animator && animator->GetInteger("Playable") == 1;
}

void MixerScript::FruitDesIns() {
  // Unblocked before the check, so that a play which ended during the wait does not leave the
  // knife and the level blocked.
  BlockKnife(false);
  if (!PlayStillRunning()) return;
  InsFruitCon();
  if (Transform* holder = transform().parent())
    if (holder->childCount() > 0) holder->GetChild(0)->gameObject().SetActive(true);
  HideFillLayers();
}

void MixerScript::InsFruitCon() {
  LevelScreen* screen = Required(*this, Screen(), "InsFruitCon", "no GameManager in the scene; no ring is built");
  if (!screen) return;
  Destroy(screen->activeFruitCont);
  // Emptied at once, so after any early return below ReceiveCounted sees no ring and lets late
  // pieces leave uncounted.
  screen->activeFruitCont = ObjectRef{};
  const int32_t lev = SavedProgress(runtime()).GetInt(keys::kLevCount, 0);
  const auto choice = ChooseRing(runtime().random(), static_cast<int32_t>(screen->FruitStorageRotate.size()),
                                 static_cast<int32_t>(screen->FruitStorageToss.size()), lev, indexOldShape);
  // Has to be zero before the new ring is created, because the ring's groups add their fruits to
  // it as they show.
  Modules::TotalFruit = 0;
  if (!choice) {
    ReportMissing(*this, "InsFruitCon", "GameManager has no ring templates; no ring is built");
    return;
  }
  const auto& list = choice->kind == RingChoice::Kind::Toss ? screen->FruitStorageToss : screen->FruitStorageRotate;
  const ObjectRef ring = list[static_cast<size_t>(choice->index)];
  if (!ring) {
    ReportMissing(*this, "InsFruitCon",
                  "ring template " + std::to_string(choice->index) + " is absent; no ring is built");
    return;
  }
  GameObject* built = Instantiate(ring, kRingSpawn, {0, 0, 0});
  built->SetActive(true);
  screen->activeFruitCont = built;
}

void MixerScript::DesFruitCon() {
  // Unlike a ring change, this drops the pieces counted so far and puts no new ring in place.
  FruitCount = 0;
  if (LevelScreen* screen = Screen()) {
    Destroy(screen->activeFruitCont);
    screen->activeFruitCont = ObjectRef{};
  }
  Modules::TotalFruit = 0;
  HideFillLayers();
}

}  // namespace orchard
