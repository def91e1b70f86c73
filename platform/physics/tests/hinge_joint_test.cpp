// Hinge joints: pinned to the world, driven by a motor in degrees per second that can be rewritten every
// frame, and connected to another body at run time without anything jumping.
#include <cmath>
#include <string>

#include "platform/physics/box2d_conversions.hpp"
#include "platform/physics/tests/physics_fixture.hpp"

namespace orchard::test {
namespace {

class HingeTest : public PhysicsTest {
 protected:
  // A weightless ring of radius 1 at the origin, hinged to the world at its centre.
  HingeJoint2D& Ring(GameObject& ring) {
    FloatingBody(ring);
    Circle(ring, 1, true);
    auto* hinge = ring.AddComponent<HingeJoint2D>();
    hinge->useMotor = true;
    hinge->motor = {90, 1e6f};
    return *hinge;
  }
};

TEST_F(HingeTest, AMotorTurnsItsBodyAtTheSpeedWrittenBackEachFrame) {
  // A ring turns at 90°/s for a second, then a component rewrites the motor each frame to -45°/s.
  GameObject& ring = Object("Ring");
  HingeJoint2D& hinge = Ring(ring);
  Rigidbody2D& body = *ring.GetComponent<Rigidbody2D>();
  RunSteps(50);
  EXPECT_NEAR(body.angularVelocity(), 90, 0.5f);
  EXPECT_NEAR(ring.transform().eulerAngles().z, 90, 2);
  EXPECT_NEAR(ring.transform().position().magnitude(), 0, 1e-3f);

  for (int frame = 0; frame < 60; ++frame) {
    JointMotor2D motor = hinge.motor;
    motor.motorSpeed = -45;
    hinge.motor = motor;
    Frame();
  }
  EXPECT_NEAR(body.angularVelocity(), -45, 0.5f);
}

TEST_F(HingeTest, ConnectingABodyAtRunTimeKeepsTheHingeWhereItIsAndCarriesIt) {
  // A fruit pinned to the world beside a turning ring is connected to the ring, as a ring does 0.1 s in.
  GameObject& ring = Object("Ring");
  Ring(ring);
  GameObject& fruit = Object("Fruit", {2, 0, 0});
  fruit.AddComponent<Rigidbody2D>();  // with gravity: only the hinge holds it up
  Circle(fruit, 0.3f, true);
  HingeJoint2D& fruitHinge = *fruit.AddComponent<HingeJoint2D>();
  RunSteps(10);
  EXPECT_NEAR(fruit.transform().position().x, 2, 1e-2f);
  EXPECT_NEAR(fruit.transform().position().y, 0, 1e-2f);

  fruitHinge.connectedBody = ring.GetComponent<Rigidbody2D>();
  float ringAngleBefore = ring.transform().eulerAngles().z;
  for (int i = 0; i < 50; ++i) {
    RunSteps(1);
    // The fruit stays on the ring's circle at every step: no snap to the ring's centre or elsewhere.
    ASSERT_NEAR(fruit.transform().position().magnitude(), 2, 2e-2f) << "step " << i;
  }

  float turned = RadiansFromDegrees(ring.transform().eulerAngles().z - ringAngleBefore);
  Vec3 expected{2 * std::cos(turned), 2 * std::sin(turned), 0};
  EXPECT_NEAR(fruit.transform().position().x, expected.x, 5e-2f);
  EXPECT_NEAR(fruit.transform().position().y, expected.y, 5e-2f);
}

TEST_F(HingeTest, ABodyPinnedToTheWorldUnderATurningParentStaysWhereItsBodyIs) {
  // Before a ring connects its fruits they hang on world pins, although their objects are the ring's children.
  GameObject& ring = Object("Ring");
  Ring(ring);
  GameObject& fruit = Object("Fruit", {2, 0, 0}, &ring.transform());
  FloatingBody(fruit);
  Circle(fruit, 0.3f, true);
  fruit.AddComponent<HingeJoint2D>();

  RunSteps(25);

  ASSERT_GT(ring.transform().eulerAngles().z, 30);
  EXPECT_NEAR(fruit.transform().position().x, 2, 1e-3f);
  EXPECT_NEAR(fruit.transform().position().y, 0, 1e-3f);
}

TEST_F(HingeTest, AHingeWithoutABodyOnItsObjectIsReportedOnce) {
  GameObject& loose = Object("Loose");
  loose.AddComponent<HingeJoint2D>();
  RunSteps(3);
  std::string error = errors.ErrorContaining("Loose");
  EXPECT_NE(error.find("a hinge needs a Rigidbody2D on its own object"), std::string::npos) << error;
  EXPECT_EQ(errors.LinesContaining("Loose"), 1);
}

}  // namespace
}  // namespace orchard::test
