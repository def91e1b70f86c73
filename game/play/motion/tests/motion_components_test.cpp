// The motion components on a bare runtime: frame-rate independence of RotateWeapon, the trigonometric
// family applied to real transforms on the shared scene clock, and the rotation's zero guard.

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "game/play/motion/rotate_weapon.hpp"
#include "game/play/motion/trignometric_motions.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {
namespace {

// Gives each test its own Runtime with the motion components registered. Tests build objects with
// Make and move the clock by running frames.
class MotionComponents : public testing::Test {
 protected:
  MotionComponents() {
    // Members are built before the constructor body runs, so runtime is ready here although it is
    // declared further down.
    runtime.registry().add<RotateWeapon>("RotateWeapon");
    runtime.registry().add<TrignometricMovement>("TrignometricMovement");
    runtime.registry().add<TrignometricTanMovement>("TrignometricTanMovement");
    runtime.registry().add<TrignometricRotation>("TrignometricRotation");
    runtime.registry().add<TrignometricScale>("TrignometricScale");
  }
  GameObject& Make(Vec3 position) {
    GameObject* object = runtime.scene().CreateObject("Moving");
    object->transform().SetLocalPosition(position);
    return *object;
  }
  void RunSeconds(double seconds, int fps) {
    // Rounding keeps a product that lands just under a whole number from losing a frame: 1.55 s at
    // 60 fps must give 93 frames.
    for (int i = 0; i < static_cast<int>(std::lround(seconds * fps)); ++i) runtime.RunFrame(1.0 / fps);
  }
  Runtime runtime;
};

struct FrameRateCase {
  int fps;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base beside the fixture's.
class RotateWeaponRate : public MotionComponents, public testing::WithParamInterface<FrameRateCase> {};

TEST_P(RotateWeaponRate, TurnsTheSameAnglePerSecondAtAnyFrameRate) {
  GameObject& knife = Make({0, 0, 0});
  knife.AddComponent<RotateWeapon>();
  // 1 / fps seconds round to exactly one frame, so the angle is read before the measured half
  // second begins.
  RunSeconds(1.0 / GetParam().fps, GetParam().fps);  // the component starts on the first frame
  const float before = knife.transform().localEulerAngles().z;
  RunSeconds(0.5, GetParam().fps);
  // -200 degrees per second over 0.5 s is -100, whether it comes as 15 steps at 30 fps or 72 steps
  // at 144 fps.
  EXPECT_NEAR(knife.transform().localEulerAngles().z - before, -100.0f, 0.01f) << GetParam().fps << " fps";
}

INSTANTIATE_TEST_SUITE_P(Table, RotateWeaponRate, testing::Values(FrameRateCase{30}, FrameRateCase{60}, FrameRateCase{144}));

TEST_F(MotionComponents, CircularMovementCirclesItsStartOnTheSceneClock) {
  GameObject& knife = Make({0, -2.5f, 0});
  auto* bob = knife.AddComponent<TrignometricMovement>();
  bob->Distance = {0.3f, 0.3f, 0};
  bob->MovementFrequency = {2, 2, 0};
  bob->circular = true;
  for (int frame = 0; frame < 120; ++frame) {
    runtime.RunFrame(1.0 / 60);
    const Vec3 p = knife.transform().localPosition();
    // Sine on one axis and cosine on the other, with equal amplitude and frequency, keep sin² +
    // cos² = 1, so the distance from (0, -2.5) stays 0.3.
    EXPECT_NEAR(std::hypot(p.x, p.y + 2.5f), 0.3f, 1e-4f);
    // The base must not follow the moving object, or each frame's offset would add to the last.
    EXPECT_EQ(bob->startPosition, (Vec3{0, -2.5f, 0}));
  }
  const float t = runtime.time().timeSinceLevelLoad();
  EXPECT_NEAR(knife.transform().localPosition().x, std::sin(2 * t) * 0.3f, 1e-4f);
}

TEST_F(MotionComponents, ADisabledMovementLeavesItsObjectAlone) {
  GameObject& knife = Make({0, -2.5f, 0});
  auto* bob = knife.AddComponent<TrignometricMovement>();
  bob->Distance = {0, 0.2f, 0};
  bob->MovementFrequency = {0, 3, 0};
  RunSeconds(0.3, 60);
  bob->SetEnabled(false);
  // The movement spans y from -2.7 to -2.3, so a single further write by the disabled component
  // would show clearly against 4.
  knife.transform().SetLocalPosition({0, 4, 0});
  RunSeconds(0.3, 60);
  EXPECT_EQ(knife.transform().localPosition(), (Vec3{0, 4, 0}));
}

TEST_F(MotionComponents, RotationWithZeroAmplitudeLeavesTheRotationToOthers) {
  GameObject& ring = Make({0, 0, 0});
  // Sets a frequency but no AngleLimit, so the oscillation would hold the ring at its base angle
  // if it wrote the rotation at all.
  ring.AddComponent<TrignometricRotation>()->RotationFrequency = {0, 0, 1};
  ring.AddComponent<RotateWeapon>();
  RunSeconds(1, 60);
  // About a second at -200 degrees per second ends near -200; the bound of -150 leaves room for
  // start-up frames.
  EXPECT_LT(ring.transform().localEulerAngles().z, -150.0f) << "RotateWeapon's turn is not overwritten";
}

TEST_F(MotionComponents, RotationAndScaleOscillateAboutTheirBase) {
  GameObject& object = Make({0, 0, 0});
  object.transform().SetLocalScale({2, 2, 1});
  object.transform().SetLocalEulerAngles({0, 0, 30});
  auto* rotation = object.AddComponent<TrignometricRotation>();
  rotation->AngleLimit = {0, 0, 10};
  rotation->RotationFrequency = {0, 0, std::numbers::pi_v<float>};
  auto* scale = object.AddComponent<TrignometricScale>();
  scale->ScaleLimit = {0.5f, 0.5f, 0};
  scale->ScaleFrequency = {std::numbers::pi_v<float>, std::numbers::pi_v<float>, 0};
  RunSeconds(0.5, 60);  // t = 0.5: sin(π/2) = 1
  // 30 + 10 × 1 = 40, and the scale below is 2 + 0.5 × 1 = 2.5. Sine is flat near its peak, so a
  // small clock error hardly shows.
  EXPECT_NEAR(object.transform().localEulerAngles().z, 40.0f, 0.05f);
  EXPECT_NEAR(object.transform().localScale().x, 2.5f, 0.01f);
  // The scale component keeps its base scale in StartRotation, which must still be the scale the
  // object had before the component was added.
  EXPECT_EQ(scale->StartRotation, (Vec3{2, 2, 1}));
}

TEST_F(MotionComponents, TanMovementRunsOffNearItsPole) {
  GameObject& object = Make({1, 0, 0});
  auto* tan = object.AddComponent<TrignometricTanMovement>();
  tan->Distance = {0.1f, 0, 0};
  tan->MovementFrequency = {1, 0, 0};
  RunSeconds(1.55, 60);  // just before π/2
  // tan(1.55) is about 48, an offset of about 4.8 where the test asks for more than 1.
  EXPECT_GT(object.transform().localPosition().x, 1 + 0.1f * 10);
  RunSeconds(0.05, 60);  // just past it
  // Three more frames bring the clock to about 1.6, past the pole at about 1.571. There the
  // tangent is about -34, an offset of about -3.4.
  EXPECT_LT(object.transform().localPosition().x, 1 - 0.1f * 10);
}

}  // namespace
}  // namespace orchard
