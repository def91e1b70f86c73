// The mixer on the real level scene: counting pieces, the ring clear and the next ring 0.8 s later,
// the end of a play during the clear, pieces of a removed ring, and the share of toss rings.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/play/lives/toss_controller.hpp"
#include "game/play/motion/random_rotation.hpp"
#include "platform/anim/animator.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/ui/button.hpp"
#include "game/state/saved_progress.hpp"
#include "tests/game/keep_playing.hpp"
#include "tests/game/ring_staging.hpp"

namespace orchard {
namespace {

class MixerScenario : public RingScene {
 protected:
  Transform& FillLayers() { return *mixer().transform().GetChild(0); }
  int LitLayers() {
    int lit = 0;
    for (Transform* layer : FillLayers().children())
      if (layer->gameObject().activeSelf()) ++lit;
    return lit;
  }
  Animator& CameraAnimator() { return *Find("CamShake/Main Camera").GetComponent<Animator>(); }
  // Strikes every fruit of the ring in play with the waiting knife.
  void CutEveryFruit() {
    for (FruitBlastScript* fruit : Fruits()) Strike(knife(), fruit->gameObject());
  }
};

TEST_F(MixerScenario, TheLastCountedPieceClearsTheRingAndANewOneFollows08sLater) {
  // Every fruit of the first ring is cut; the pieces fall into the mixer, which blocks the knife, plays
  // its sound and builds the next ring at (0, 1.8, 0) 0.8 s after the last piece.
  StartPlayWithRing();
  const int fruits = Modules::TotalFruit;
  ASSERT_EQ(static_cast<int>(Fruits().size()), fruits);
  const ObjectRef firstRing = Ring();
  CutEveryFruit();
  ASSERT_TRUE(RunUntil([&] { return knife().cantPlay; }, 300)) << "the ring is cleared";
  const float clearedAt = Seconds();
  EXPECT_EQ(mixer().FruitCount, 0);
  EXPECT_EQ(LitLayers(), fruits);
  EXPECT_TRUE(mixer().GetComponent<AudioSource>()->isPlaying());
  ASSERT_TRUE(RunUntil([&] { return !(gm().activeFruitCont == firstRing); }, 120));
  EXPECT_NEAR(Seconds() - clearedAt, 0.8f, 1.5f / 60);
  EXPECT_EQ(Ring().transform().position(), (Vec3{0, 1.8f, 0}));
  EXPECT_FALSE(knife().cantPlay);
  EXPECT_EQ(LitLayers(), 0);
  GameObject& flash = mixer().transform().parent()->GetChild(0)->gameObject();
  EXPECT_TRUE(flash.activeSelf()) << "the new-ring flash shows";
  Frames(60);
  EXPECT_FALSE(flash.activeSelf()) << "and hides itself when its animation ends";
}

TEST_F(MixerScenario, CountedPiecesLightLayersInTheirJuiceColourAndExtraPiecesCountNothing) {
  // All fruits but one are cut: exactly that many layers light, tinted like the pieces' splashes.
  StartPlayWithRing();
  auto fruits = Fruits();
  ASSERT_GE(fruits.size(), 2u);
  std::vector<Color> juice;
  for (size_t i = 0; i + 1 < fruits.size(); ++i) {
    juice.push_back(fruits[i]->transform().GetChild(1)->GetChild(0)->gameObject().GetComponent<ParticleSystem>()->startColor);
    Strike(knife(), fruits[i]->gameObject());
  }
  Frames(240);
  EXPECT_EQ(mixer().FruitCount, static_cast<int>(fruits.size()) - 1);
  EXPECT_FALSE(knife().cantPlay);
  std::multiset<std::string> want, lit;
  for (const Color& c : juice) want.insert(std::to_string(c.r) + std::to_string(c.g) + std::to_string(c.b));
  for (int i = 0; i < mixer().FruitCount; ++i) {
    const Color c = FillLayers().GetChild(i)->gameObject().GetComponent<SpriteRenderer>()->color;
    lit.insert(std::to_string(c.r) + std::to_string(c.g) + std::to_string(c.b));
  }
  EXPECT_EQ(lit, want);
}

TEST_F(MixerScenario, APlayEndingDuringTheClearUnblocksTheKnifeButBuildsNoRing) {
  // The ring is cleared, then the play ends (camera "Playable" 0, ring removed) inside the 0.8 s.
  StartPlayWithRing();
  CutEveryFruit();
  ASSERT_TRUE(RunUntil([&] { return knife().cantPlay; }, 300));
  CameraAnimator().SetInteger("Playable", 0);
  mixer().DesFruitCon();
  Frames(60);
  EXPECT_FALSE(knife().cantPlay);
  EXPECT_FALSE(gm().activeFruitCont);
  EXPECT_EQ(LitLayers(), 0);
  EXPECT_EQ(Modules::TotalFruit, 0);
}

TEST_F(MixerScenario, ALastPieceLandingWithinAFifthOfASecondOfAThrowStillBlocksTheNextKnife) {
  // A knife is thrown; 0.1 s later, before its successor exists, the ring's last counted piece lands:
  // taps all through the 0.8 s change throw nothing (the successor is held too), then a tap throws.
  StartPlayWithRing();
  Modules::TotalFruit = mixer().FruitCount + 1;
  Tap();
  KnifeScript* flying = &knife();
  ASSERT_TRUE(flying->clicked);
  Frames(5);
  GameObject* piece = runtime().scene().CreateObject("LastPiece");
  piece->tag = "Cutted";
  runtime().DispatchTriggerEnter(mixer().gameObject(), {piece->ref(), {}});
  ASSERT_TRUE(gm().ringChanging);
  ASSERT_EQ(&knife(), flying) << "the block reached the flying knife: no successor yet";
  const float clearedAt = Seconds();
  while (Seconds() - clearedAt < 0.75f) Tap();
  EXPECT_EQ(Throws(), 1);
  ASSERT_TRUE(RunUntil([&] { return !gm().ringChanging; }, 30));
  Tap();
  EXPECT_EQ(Throws(), 2);
}

TEST_F(MixerScenario, PiecesArrivingDuringTheRingChangeCountForTheNextRingButNeverClearItAgain) {
  // The ring is cleared; more counted pieces land during the 0.8 s change, enough to reach its count
  // again: one change, one new ring, and that ring stays in play.
  StartPlayWithRing();
  const auto land = [&] {
    GameObject* piece = runtime().scene().CreateObject("Piece");
    piece->tag = "Cutted";
    runtime().DispatchTriggerEnter(mixer().gameObject(), {piece->ref(), {}});
  };
  Modules::TotalFruit = mixer().FruitCount + 1;
  land();
  ASSERT_TRUE(gm().ringChanging);
  const ObjectRef cleared = gm().activeFruitCont;
  for (int i = 0; i < Modules::TotalFruit + 1; ++i) land();
  EXPECT_EQ(mixer().FruitCount, Modules::TotalFruit + 1) << "they count toward the next ring";
  ASSERT_TRUE(RunUntil([&] { return !(gm().activeFruitCont == cleared); }, 60));
  const ObjectRef next = gm().activeFruitCont;
  Frames(90);
  EXPECT_TRUE(gm().activeFruitCont == next) << "the next ring was replaced by a second change";
}

TEST_F(MixerScenario, EveryTossGroupIsThrownBeforeItsRingIsCleared) {
  // A toss ring of four groups: only the first is tossed and cut, and its pieces all land, yet the ring
  // stays; the tosses go on, each group is cut as it rises, and the ring is cleared only after the last.
  StartPlayWithRing();
  mixer().DesFruitCon();
  GameObject& built = *runtime().scene().Instantiate(gm().FruitStorageToss.back(), {0, 1.8f, 0}, {0, 0, 0});
  built.SetActive(true);
  gm().activeFruitCont = &built;
  const ObjectRef ring(&built);
  const int groups = built.transform().childCount();
  TossController& toss = *built.GetComponent<TossController>();
  const auto tossedGroups = [&] {
    int shown = 0;
    for (Transform* group : built.transform().children()) shown += group->gameObject().activeSelf() ? 1 : 0;
    return shown;
  };
  const auto cutWhatRises = [&] {
    for (FruitBlastScript* fruit : Fruits())
      if (fruit->transform().childCount() == FruitBlastScript::kFruitChildren && fruit->transform().position().y > -1)
        Strike(knife(), fruit->gameObject());
  };
  ASSERT_TRUE(RunUntil([&] { return tossedGroups() == 1; }, 120));
  toss.CancelInvoke("TossFruits");
  for (int frame = 0; frame < 60 * 5; ++frame) {
    cutWhatRises();
    Frame();
  }
  ASSERT_TRUE(gm().activeFruitCont == ring && !gm().ringChanging) << "cleared with three groups never thrown";
  ASSERT_GT(mixer().FruitCount, 0) << "the first group's pieces reached the mixer";
  EXPECT_GE(mixer().FruitCount, Modules::TotalFruit) << "every fruit tossed so far is in";
  toss.Invoke("TossFruits", 0.1f);
  ASSERT_TRUE(RunUntil([&] {
    cutWhatRises();
    return gm().ringChanging;
  }, 60 * 30));
  EXPECT_EQ(tossedGroups(), groups);
}

// Ends the play's ring from its own Update, once armed: the removal a frame's update makes.
class RingRemoverOnUpdate : public Component {
 public:
  bool armed = false;
  void Update() override {
    if (!armed) return;
    armed = false;
    if (MixerScript* mixer = FindObjectOfType<MixerScript>()) mixer->DesFruitCon();
  }
};

TEST_F(MixerScenario, ARingHoldingUncutFruitsIsRemovedAtOnceFromAnyCaller) {
  // DesFruitCon marks the ring at once, whoever calls it: a caller between frames (before the next
  // physics step), a button handler (in the frame, before its step) or a frame's update (after it). The
  // ring, its hinged fruits and their bodies are freed at that frame's end, and play goes on.
  const struct {
    const char* caller;
    std::function<void()> remove;
  } cases[] = {
      {"between frames", [this] { mixer().DesFruitCon(); }},
      {"a button handler",
       [this] {
         ButtonBinding removal;
         removal.target = mixer().gameObject();
         removal.component = "MixerScript";
         removal.method = "DesFruitCon";
         Ui("Home").GetComponent<Button>()->onClick = {removal};
         Tap({120, 490});  // the button's centre on the reference screen
       }},
      {"an update",
       [this] {
         runtime().registry().add<RingRemoverOnUpdate>("RingRemoverOnUpdate");
         mixer().gameObject().AddComponent<RingRemoverOnUpdate>()->armed = true;
         Frame();
       }},
  };
  StartPlayWithRing();
  for (const auto& c : cases) {
    // A turning ring, its fruits hinged to its body.
    for (int draw = 0; draw < 60 && !Ring().GetComponent<RandomRotation>(); ++draw) {
      mixer().InsFruitCon();
      Frames(12);
    }
    const ObjectRef ring = Ring();
    ASSERT_TRUE(ring->GetComponent<RandomRotation>()) << c.caller;
    ASSERT_GT(Fruits().size(), 0u) << c.caller;
    const ObjectRef fruit = Fruits().front()->gameObject();
    c.remove();
    EXPECT_TRUE(!ring || ring->markedForDestroy()) << c.caller;
    Frame();
    EXPECT_FALSE(ring) << c.caller << ": freed at the end of the frame";
    EXPECT_FALSE(fruit) << c.caller;
    EXPECT_FALSE(gm().activeFruitCont) << c.caller;
    EXPECT_EQ(Modules::TotalFruit, 0) << c.caller;
    // The world steps on: the next ring turns and carries its fruits.
    do {
      mixer().InsFruitCon();
      Frames(12);
    } while (!Ring().GetComponent<RandomRotation>());
    const Vec3 before = Fruits().front()->transform().position();
    Frames(30);
    const Vec3 after = Fruits().front()->transform().position();
    EXPECT_GT(std::hypot(after.x - before.x, after.y - before.y), 0.05f) << c.caller;
  }
}

TEST_F(MixerScenario, PiecesOfARemovedRingNeverCountForTheNextOne) {
  // Mended: a fruit is cut, the play ends at once and a new ring is built; the old piece lands uncounted.
  StartPlayWithRing();
  FruitBlastScript& fruit = *Fruits().front();
  const ObjectRef counted = fruit.transform().GetChild(1)->gameObject();
  Strike(knife(), fruit.gameObject());
  mixer().DesFruitCon();
  Frames(1);
  ASSERT_TRUE(RunUntil([&] { return !counted; }, 300)) << "the piece reaches the mixer and is removed";
  EXPECT_EQ(mixer().FruitCount, 0);
  EXPECT_FALSE(mixer().IsInvoking("FruitDesIns"));
  // A turning ring (a toss ring counts its fruits only as its groups are tossed).
  do {
    mixer().InsFruitCon();
    Frames(3);
  } while (!Ring().GetComponent<RandomRotation>());
  EXPECT_EQ(mixer().FruitCount, 0);
  EXPECT_GT(Modules::TotalFruit, 0);
}

class RingTurnover : public MixerScenario, public ::testing::WithParamInterface<int> {};

TEST_P(RingTurnover, EveryRingIsReplacedWithinTwoSecondsOfItsLastCut) {
  // A long seeded play at the given level where every fruit is struck as soon as it is on the screen:
  // 30 rings in a row, turning and tossed, each replaced within 2.2 s of its last cut (its pieces reach
  // the mixer along the drawn chute, then the 0.8 s change) and never sooner than the change. The
  // figures are printed for the record.
  PrepareStore([](SettingsStore& earlier) {
    earlier.SetInt(keys::kFirst, 1);
    earlier.SetInt(keys::kLevCount, GetParam());
  });
  Start(21);
  Frames(2);
  Tap();
  ObjectRef ring = Ring();
  std::string ringName = ring->name;
  float lastCut = Seconds();
  int rings = 0;
  float longest = 0, total = 0;
  for (int frame = 0; frame < 60 * 140 && rings < 30; ++frame) {
    if (!(gm().activeFruitCont == ring)) {
      const float waited = Seconds() - lastCut;
      EXPECT_LE(waited, 2.2f) << "ring " << rings << " (" << ringName << ")";
      EXPECT_GE(waited, 0.8f) << "ring " << rings << " (" << ringName << ") replaced before its change ran";
      longest = std::max(longest, waited);
      total += waited;
      ring = gm().activeFruitCont;
      ringName = ring ? ring->name : "none";
      ++rings;
    }
    KeepPlaying(runtime());
    for (FruitBlastScript* fruit : Fruits()) {
      const bool whole = fruit->transform().childCount() == FruitBlastScript::kFruitChildren;
      if (whole && fruit->transform().position().y > -1.5f && !gm().ringChanging) {
        Strike(knife(), fruit->gameObject());
        lastCut = Seconds();
      }
    }
    Frame();
  }
  EXPECT_EQ(rings, 30);
  std::printf("level %d: %d rings, last cut to next ring: mean %.2f s, longest %.2f s\n", GetParam(), rings,
              rings ? total / static_cast<float>(rings) : 0.0f, longest);
}

INSTANTIATE_TEST_SUITE_P(SeveralLevels, RingTurnover, ::testing::Values(1, 7, 50, 120));

TEST_F(MixerScenario, TheTraceDumpShowsTheMixerCountAndTheRingWithItsTargets) {
  // A dump after one cut: the "ring" section names the ring in play with its position and marks the
  // struck fruit, at its place.
  StartPlayWithRing();
  FruitBlastScript& fruit = *Fruits().front();
  Strike(knife(), fruit.gameObject());
  Frames(2);
  const nlohmann::json section = runtime().DumpState()["ring"];
  EXPECT_EQ(section["TotalFruit"], Modules::TotalFruit);
  EXPECT_EQ(section["FruitCount"], mixer().FruitCount);
  EXPECT_EQ(section["ring"]["name"], Ring().name);
  EXPECT_NEAR(section["ring"]["position"][0].get<float>(), 0, 1e-4);
  EXPECT_NEAR(section["ring"]["position"][1].get<float>(), 1.8f, 1e-4) << "where the mixer builds rings";
  EXPECT_EQ(section["ring"]["targets"].size(), Targets().size());
  int struck = 0;
  for (const auto& target : section["ring"]["targets"])
    if (target["struck"] == true) {
      ++struck;
      EXPECT_EQ(target["path"], fruit.gameObject().path());
      EXPECT_EQ(target["children"], 0);
      const Vec3 at = fruit.transform().position();
      EXPECT_EQ(target["position"], nlohmann::json({at.x, at.y}));
    }
  EXPECT_EQ(struck, 1);
}

TEST_F(MixerScenario, OneRingInFiveIsATossRingOverALongRun) {
  // 1000 rings built one after another at level 1: about a fifth are toss rings; every template but the
  // first of each list appears.
  Start(11);
  Frames(2);
  auto names = [](const std::vector<ObjectRef>& templates) {
    std::set<std::string> found;
    for (const ObjectRef& ring : templates) found.insert(ring->name);
    return found;
  };
  const std::set<std::string> turning = names(gm().FruitStorageRotate), toss = names(gm().FruitStorageToss);
  std::set<std::string> seen;
  int tossRings = 0;
  for (int i = 0; i < 1000; ++i) {
    mixer().InsFruitCon();
    const std::string name = Ring().name;
    seen.insert(name);
    if (toss.count(name)) ++tossRings;
    Frames(3);  // the ring's fruits are placed and their bodies built before the ring is replaced
  }
  EXPECT_NEAR(tossRings / 1000.0, 0.2, 0.035);
  EXPECT_EQ(seen.size(), turning.size() + toss.size() - 2);
  EXPECT_EQ(seen.count(gm().FruitStorageRotate[0]->name), 0u);
  EXPECT_EQ(seen.count(gm().FruitStorageToss[0]->name), 0u);
}

}  // namespace
}  // namespace orchard
