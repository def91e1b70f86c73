// Every ring template of the level scene can be cleared by knives flying straight up at x = 0: each of
// its fruits crosses the knife's line of flight above the waiting knife, on turning rings at their
// slowest speeds and on toss rings along every group's toss, and no tossed fruit brushes the waiting
// knife on its way up or down.

#include <cmath>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "game/play/fruits/random_fruits.hpp"
#include "game/play/motion/random_rotation.hpp"
#include "platform/anim/animator.hpp"
#include "platform/physics/hinge_joint2d.hpp"
#include "tests/game/ring_staging.hpp"

namespace orchard {
namespace {

constexpr Vec3 kRingSpawn{0, 1.8f, 0};  // where the mixer builds its rings
// A fruit whose centre passes this close to x = 0 is cut through, not grazed (fruit radius 0.36, blade
// half-width 0.1).
constexpr float kClearCut = 0.25f;
// The waiting knife's blade reaches y = -1.72 (at -2.5, 1.4 long, bobbing 0.08); a fruit centre above
// this height cannot touch it.
constexpr float kAboveWaitingKnife = -1.2f;
// Fruit centres that would touch the waiting blade (x within 0.46, y from -3.64 to -1.36).
bool TouchesWaitingKnife(Vec3 at) { return std::abs(at.x) < 0.46f && at.y > -3.64f && at.y < -1.36f; }

struct Passage {
  bool crossed = false;
  bool touchedWaitingKnife = false;
};

class RingReachScenario : public RingScene {
 protected:
  // `ring` built where the mixer builds rings, in place of the ring in play; returns after its slots
  // have placed their fruits and the turning ring has connected them (CreateSpin, 0.1 s).
  GameObject& Build(ObjectRef ring) {
    mixer().DesFruitCon();
    GameObject* built = runtime().scene().Instantiate(ring, kRingSpawn, {0, 0, 0});
    built->SetActive(true);
    gm().activeFruitCont = built;
    passages_.clear();
    Frames(12);
    return *built;
  }

  // Steps `seconds` of play, noting for every fruit of the ring whether it crossed the line of flight.
  void Watch(float seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
      Frame();
      for (FruitBlastScript* fruit : Fruits()) {
        const Vec3 at = fruit->transform().position();
        Passage& passage = passages_[fruit->gameObject().path()];
        passage.crossed = passage.crossed || (std::abs(at.x) < kClearCut && at.y > kAboveWaitingKnife);
        passage.touchedWaitingKnife = passage.touchedWaitingKnife || TouchesWaitingKnife(at);
      }
    }
  }

  void ExpectEveryFruitCrossed(const std::string& what) {
    EXPECT_EQ(passages_.size(), static_cast<size_t>(Modules::TotalFruit)) << what;
    for (const auto& [path, passage] : passages_) {
      EXPECT_TRUE(passage.crossed) << what << ": " << path << " never crosses x = 0 above the knife";
      EXPECT_FALSE(passage.touchedWaitingKnife) << what << ": " << path << " brushes the waiting knife";
    }
  }

 private:
  std::map<std::string, Passage> passages_;
};

TEST_F(RingReachScenario, EveryTurningRingCarriesEachFruitAcrossTheLineAtItsSlowestListedSpeed) {
  // Random-speed mode at the slowest entry of RotSpeed (a drawn speed is faster): within half a turn
  // every fruit passes the top or the bottom of the ring, both above the knife.
  StartPlayWithRing();
  for (const ObjectRef& ring : gm().FruitStorageRotate) {
    RandomRotation& spin = *Build(ring).GetComponent<RandomRotation>();
    ASSERT_FALSE(spin.RotSpeed.empty()) << ring->name;
    float slowest = spin.RotSpeed.front();
    for (float speed : spin.RotSpeed) slowest = std::abs(speed) < std::abs(slowest) ? speed : slowest;
    ASSERT_GT(std::abs(slowest), 0) << ring->name;
    spin.CancelInvoke("RanAng");
    spin.useCurves = false;
    spin.hinge->motor.motorSpeed = slowest;
    Watch(185 / std::abs(slowest));
    ExpectEveryFruitCrossed(ring->name + " at " + std::to_string(slowest) + " deg/s");
  }
}

TEST_F(RingReachScenario, EveryTurningRingCurveSweepsEachFruitAcrossTheLineInOnePass) {
  // Curve mode at the smallest scale a ring can draw (300): one pass along the curve, before it turns
  // back, carries every fruit across the line.
  StartPlayWithRing();
  for (const ObjectRef& ring : gm().FruitStorageRotate) {
    const auto curves = ring->GetComponent<RandomRotation>()->animationCurves.size();
    for (size_t index = 0; index < curves; ++index) {
      RandomRotation& spin = *Build(ring).GetComponent<RandomRotation>();
      spin.CancelInvoke("RanAng");
      spin.useCurves = true;
      spin.typeSpin = 1;
      spin.indexCurves = static_cast<int32_t>(index);
      spin.speedCurves = 300;
      spin.timeCurves = 0;
      spin.dauCurves = 1;
      const Curve& curve = spin.animationCurves[index];
      Watch(curve.keys().back().time - curve.keys().front().time);
      ExpectEveryFruitCrossed(ring->name + " curve " + std::to_string(index));
    }
  }
}

TEST_F(RingReachScenario, NoBombSlotOfATurningRingShieldsAFruitOnTheOtherSide) {
  // A knife flying up x = 0 meets the bottom of the ring, then its top: a bomb at one while a fruit is at
  // the other would keep that fruit from ever being cut. So no bomb slot lies opposite another slot
  // (within a bomb's radius and the blade's half-width), and none sits at the centre, always on the line.
  constexpr float kBombClearance = 0.36f + 0.1f;
  StartPlayWithRing();
  for (const ObjectRef& ring : gm().FruitStorageRotate) {
    for (const Transform* bombSlot : ring->transform().children()) {
      const RandomFruits* mayBomb = bombSlot->gameObject().GetComponent<RandomFruits>();
      if (!mayBomb || !mayBomb->haveBoom) continue;
      const Vec3 b = bombSlot->localPosition();
      const float bombRadius = std::hypot(b.x, b.y);
      EXPECT_GT(bombRadius, kBombClearance) << ring->name << "/" << bombSlot->gameObject().name << " is on the line";
      for (const Transform* other : ring->transform().children()) {
        const Vec3 f = other->localPosition();
        if (other == bombSlot || std::hypot(f.x, f.y) < 0.01f) continue;
        // Turned so that the other slot is straight up (or down): where the bomb slot is then.
        const float turn = std::atan2(f.x, f.y);
        const float bombX = b.x * std::cos(turn) - b.y * std::sin(turn);
        EXPECT_GE(std::abs(bombX), kBombClearance)
            << ring->name << ": " << bombSlot->gameObject().name << " shields " << other->gameObject().name;
      }
    }
  }
}

TEST_F(RingReachScenario, NoBombSlotOfATossGroupSharesTheKnifesLineWithAnotherSlot) {
  // A toss group flies without turning, so a knife that meets one of its slots meets every slot straight
  // above or below it: a bomb slot there would shield a fruit for good (bomb first) or charge a life for
  // every cut of it (bomb last), and the ring could not be cleared. Each bomb slot keeps a line of its own.
  constexpr float kBombClearance = 0.36f + 0.1f;
  StartPlayWithRing();
  for (const ObjectRef& ring : gm().FruitStorageToss) {
    for (const Transform* group : ring->transform().children()) {
      const Transform& slots = *group->GetChild(0);
      for (const Transform* bombSlot : slots.children()) {
        if (!bombSlot->gameObject().GetComponent<RandomFruits>()->haveBoom) continue;
        for (const Transform* other : slots.children()) {
          if (other == bombSlot) continue;
          EXPECT_GE(std::abs(bombSlot->localPosition().x - other->localPosition().x), kBombClearance)
              << ring->name << "/" << group->gameObject().name << ": " << bombSlot->gameObject().name
              << " shares the line of " << other->gameObject().name;
        }
      }
    }
  }
}

TEST_F(RingReachScenario, EveryTossRingCarriesEachFruitAcrossTheLineAboveTheWaitingKnife) {
  // Every group tossed at once: within one toss each fruit rises clear of the waiting knife, crosses
  // x = 0 high on the screen and falls on the other side.
  StartPlayWithRing();
  for (const ObjectRef& ring : gm().FruitStorageToss) {
    GameObject& built = Build(ring);
    for (Transform* group : built.transform().children()) {
      group->gameObject().SetActive(true);
      group->gameObject().GetComponent<Animator>()->SetEnabled(true);
    }
    Watch(3.4f);
    ExpectEveryFruitCrossed(ring->name);
  }
}

}  // namespace
}  // namespace orchard
