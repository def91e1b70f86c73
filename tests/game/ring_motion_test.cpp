// Ring motion on the real level scene: turning rings carry their fruits, change speed or follow a
// curve, and toss rings carry their fruits up and down with each toss.

#include <cmath>

#include <gtest/gtest.h>

#include "game/play/motion/random_rotation.hpp"
#include "platform/physics/hinge_joint2d.hpp"
#include "platform/physics/rigidbody2d.hpp"
#include "tests/game/ring_staging.hpp"

namespace orchard {
namespace {

class RingMotionScenario : public RingScene {
 protected:
  // Builds rings until one of the wanted kind is in play (its slots placed, 0.3 s in).
  void BuildUntil(bool toss) {
    for (int attempt = 0; attempt < 60; ++attempt) {
      mixer().InsFruitCon();
      Frames(18);
      if ((Ring().GetComponent<RandomRotation>() == nullptr) == toss) return;
    }
    FAIL() << "no ring of the wanted kind in 60 draws";
  }
  static float Distance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }
};

TEST_F(RingMotionScenario, ATurningRingCarriesItsFruitsRoundItsCentre) {
  // 0.1 s after the ring is built its fruits hang on its body; a second later they have moved round the
  // centre (0, 1.8) at their distance from it.
  StartPlayWithRing();
  BuildUntil(false);
  GameObject& ring = Ring();
  const Rigidbody2D* ringBody = ring.GetComponent<Rigidbody2D>();
  RandomRotation& spin = *ring.GetComponent<RandomRotation>();
  const Vec3 centre{0, 1.8f, 0};
  std::vector<std::pair<GameObject*, Vec3>> before;
  for (FruitBlastScript* target : Targets()) {
    EXPECT_EQ(target->GetComponent<HingeJoint2D>()->connectedBody.get(), ringBody);
    before.emplace_back(&target->gameObject(), target->transform().position());
  }
  if (!spin.useCurves) {
    const float speed = spin.hinge->motor.motorSpeed;
    const bool fast = std::abs(speed) > 100;
    bool fromList = false;
    for (float listed : spin.RotSpeed) fromList = fromList || listed == speed;
    EXPECT_TRUE(fast || fromList) << speed;
  }
  Frames(60);
  float moved = 0;
  for (auto& [fruit, was] : before) {
    const Vec3 now = fruit->transform().position();
    EXPECT_NEAR(Distance(now, centre), Distance(was, centre), 0.05f) << fruit->path();
    moved = std::max(moved, Distance(now, was));
  }
  EXPECT_GT(moved, 0.3f) << "the ring turned";
}

TEST_F(RingMotionScenario, RandomSpeedRingsChangeSpeedEveryFewSeconds) {
  // A turning ring in random-speed mode draws its next speed 2.2 to 7.2 s after the last.
  StartPlayWithRing();
  for (int attempt = 0; attempt < 40; ++attempt) {
    BuildUntil(false);
    if (!Ring().GetComponent<RandomRotation>()->useCurves) break;
  }
  RandomRotation& spin = *Ring().GetComponent<RandomRotation>();
  ASSERT_FALSE(spin.useCurves);
  EXPECT_TRUE(spin.IsInvoking("RanAng"));
  const float first = spin.hinge->motor.motorSpeed;
  const float from = Seconds();
  ASSERT_TRUE(RunUntil([&] { return spin.hinge->motor.motorSpeed != first; }, 8 * 60));
  const float gap = Seconds() - from;
  EXPECT_LE(gap, 7.2f + 0.05f);
}

TEST_F(RingMotionScenario, TossedFruitsRideTheirSlot) {
  // A toss ring: after the first toss, the tossed slot's fruits move with the slot's animation.
  StartPlayWithRing();
  BuildUntil(true);
  ASSERT_TRUE(RunUntil([&] { return !Targets().empty(); }, 150)) << "a slot is tossed within 1 s";
  Frames(5);
  FruitBlastScript& fruit = *Targets().front();
  GameObject& slot = fruit.transform().parent()->parent()->parent()->gameObject();  // slot / Fruits / RandomFruits / fruit
  const float offset = fruit.transform().position().y - slot.transform().position().y;
  const float startY = fruit.transform().position().y;
  Frames(30);
  EXPECT_GT(std::abs(fruit.transform().position().y - startY), 0.5f) << "the toss moved it";
  EXPECT_NEAR(fruit.transform().position().y - slot.transform().position().y, offset, 0.1f);
}

}  // namespace
}  // namespace orchard
