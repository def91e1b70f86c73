// Bodies and transforms: forces, transform writes moving bodies, poses written back (also nested), static
// colliders following their transform, and clones.
#include <cmath>
#include <ostream>
#include <string>

#include "platform/physics/tests/physics_fixture.hpp"

namespace orchard::test {
namespace {

constexpr float step = static_cast<float>(PhysicsWorld::fixedStepSeconds);

struct PushCase {
  std::string name;
  ForceMode2D mode;
  bool startsSimulated;       // false: the body is made simulated in the same frame as the push
  RigidbodyType2D startType;  // made dynamic in the same frame as the push
  float velocity;             // expected, from 26 of force or impulse on a body of mass 2
};
void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }

class PushTest : public PhysicsTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PushTest, APushChangesTheVelocityOnceAndOnlyForASimulatedDynamicBody) {
  // A resting body of mass 2 gets one push and coasts (no gravity, no drag).
  const PushCase& c = GetParam();
  GameObject& object = Object("Body");
  Rigidbody2D& body = FloatingBody(object);
  body.mass = 2;
  body.simulated = c.startsSimulated;
  body.bodyType = c.startType;
  Circle(object, 0.5f, false);
  RunSteps(2);

  body.simulated = true;
  body.bodyType = RigidbodyType2D::Dynamic;
  body.AddForce({26, 0}, c.mode);
  RunSteps(1);
  EXPECT_NEAR(body.velocity().x, c.velocity, 1e-4f);
  RunSteps(5);
  EXPECT_NEAR(body.velocity().x, c.velocity, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PushTest,
    ::testing::Values(PushCase{"ForceForOneStep", ForceMode2D::Force, true, RigidbodyType2D::Dynamic, 26 / 2.0f * step},
                      PushCase{"Impulse", ForceMode2D::Impulse, true, RigidbodyType2D::Dynamic, 26 / 2.0f},
                      PushCase{"ForceOnABodyMadeSimulatedThatFrame", ForceMode2D::Force, false,
                               RigidbodyType2D::Dynamic, 26 / 2.0f * step},
                      PushCase{"ForceOnAKinematicBodyMadeDynamicThatFrame", ForceMode2D::Force, true,
                               RigidbodyType2D::Kinematic, 26 / 2.0f * step},
                      PushCase{"ForceOnAStaticBodyMadeDynamicThatFrame", ForceMode2D::Force, true,
                               RigidbodyType2D::Static, 26 / 2.0f * step}),
    [](const auto& info) { return info.param.name; });

TEST_F(PhysicsTest, APushOnABodyThatIsNotSimulatedAtTheStepIsDropped) {
  GameObject& object = Object("Body");
  Rigidbody2D& body = FloatingBody(object);
  body.simulated = false;
  body.AddForce({0, 1300});
  RunSteps(2);
  body.simulated = true;
  RunSteps(2);
  EXPECT_EQ(body.velocity(), (Vec2{0, 0}));
  EXPECT_EQ(object.transform().position(), (Vec3{0, 0, 0}));
}

struct PieceCase {
  std::string name;
  bool madeSolid;
  bool restsOnFloor;
};
void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.name; }

class PieceTest : public PhysicsTest, public ::testing::WithParamInterface<PieceCase> {};

TEST_P(PieceTest, ATriggerPieceMadeSolidWithoutDragLandsOnTheFloor) {
  // A piece falls as a trigger with drag; 0.1 s in it may become solid with no drag, as a cut piece does.
  GameObject& floor = Object("Floor", {0, -3, 0});
  Box(floor, {10, 1}, false);
  GameObject& piece = Object("Piece", {0, 0, 0});
  Rigidbody2D& body = *piece.AddComponent<Rigidbody2D>();
  body.drag = 2;
  CircleCollider2D& collider = Circle(piece, 0.2f, true);
  RunSteps(5);
  if (GetParam().madeSolid) {
    collider.isTrigger = false;
    body.drag = 0;
  }
  Vec2 before = body.velocity();
  RunSteps(1);
  float gained = before.y - body.velocity().y;
  if (GetParam().madeSolid)
    EXPECT_NEAR(gained, 9.81f * step, 1e-4f);  // no drag from that step on
  else
    EXPECT_LT(gained, 9.81f * step - 1e-3f);
  RunSteps(100);
  EXPECT_EQ(piece.transform().position().y > -3, GetParam().restsOnFloor);
}

INSTANTIATE_TEST_SUITE_P(Pieces, PieceTest,
                         ::testing::Values(PieceCase{"StaysATrigger", false, false},
                                           PieceCase{"MadeSolid", true, true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PhysicsTest, WritingTheTransformMovesTheBodyBeforeTheNextStepAndKeepsItsVelocity) {
  // A coasting body is teleported and turned by code, as the knife's spin does every frame.
  GameObject& object = Object("Body", {0, 0, 3});
  Rigidbody2D& body = FloatingBody(object);
  Circle(object, 0.5f, false);
  body.SetVelocity({2, 0});
  RunSteps(1);

  object.transform().SetPosition({10, 5, 3});
  object.transform().Rotate({0, 0, -20});
  RunSteps(1);

  Vec3 position = object.transform().position();
  EXPECT_NEAR(position.x, 10 + 2 * step, 1e-4f);
  EXPECT_NEAR(position.y, 5, 1e-4f);
  EXPECT_EQ(position.z, 3);  // depth is the transform's own
  EXPECT_NEAR(object.transform().eulerAngles().z, 340, 1e-3f);
  EXPECT_NEAR(body.velocity().x, 2, 1e-5f);
}

TEST_F(PhysicsTest, DestroyingAnObjectWhoseBodyIsOutOfTheWorldIsHarmless) {
  // A ring is destroyed while it holds a hidden fruit half: one never shown, one hidden after a step.
  GameObject& ring = Object("Ring");
  GameObject& neverShown = Object("NeverShown", {}, &ring.transform());
  neverShown.SetActive(false);
  FloatingBody(neverShown);
  Circle(neverShown, 0.5f, false);
  GameObject& hidden = Object("Hidden", {}, &ring.transform());
  FloatingBody(hidden);
  Circle(hidden, 0.5f, false);
  RunSteps(1);
  hidden.SetActive(false);
  RunSteps(1);

  runtime.scene().Destroy(ring.ref());
  RunSteps(2);
  EXPECT_EQ(runtime.scene().Find("Ring"), nullptr);
}

TEST_F(PhysicsTest, PosesOfNestedBodiesAreWrittenBackInWorldSpaceParentsFirst) {
  // A falling body is a child of a moving, turned and scaled body; the child was created first.
  GameObject& child = Object("Child", {4, 1, 0});
  Rigidbody2D& childBody = *child.AddComponent<Rigidbody2D>();
  Circle(child, 0.1f, true);
  GameObject& parent = Object("Parent", {3, 1, 0});
  parent.transform().SetLocalEulerAngles({0, 0, 90});
  parent.transform().SetLocalScale({2, 2, 1});
  FloatingBody(parent).SetVelocity({1, 0});
  Circle(parent, 0.1f, true);
  child.transform().SetParent(&parent.transform(), true);
  RunSteps(1);  // the bodies come into the world at the first step
  Vec3 parentStart = parent.transform().position();

  const int steps = 10;
  RunSteps(steps);

  // Semi-implicit Euler: after n steps a body falling from rest has dropped g × h² × n(n+1)/2.
  const int fallen = steps + 1;
  float drop = 9.81f * step * step * (fallen * (fallen + 1) / 2.0f);
  Vec3 childNow = child.transform().position();
  EXPECT_NEAR(childNow.x, 4, 1e-4f);
  EXPECT_NEAR(childNow.y, 1 - drop, 1e-4f);
  EXPECT_NEAR(parent.transform().position().x, parentStart.x + steps * step, 1e-4f);
  float childAngle = child.transform().eulerAngles().z;
  EXPECT_NEAR(std::fmod(childAngle + 180.0f, 360.0f), 180.0f, 1e-2f);  // still upright in the world
  EXPECT_NEAR(childBody.velocity().y, -9.81f * step * fallen, 1e-3f);
}

TEST_F(PhysicsTest, AColliderWithoutABodyFollowsItsTransformScale) {
  // A resting body sits just outside a 1 × 1 trigger; scaling the trigger up by 3 takes it in.
  GameObject& trigger = Object("Trigger");
  Box(trigger, {1, 1}, true);
  ContactLog& log = Log(trigger);
  GameObject& object = Object("Body", {1.2f, 0, 0});
  FloatingBody(object);
  Circle(object, 0.1f, false);
  RunSteps(3);
  ASSERT_TRUE(log.entries.empty());

  trigger.transform().SetLocalScale({3, 3, 1});
  int64_t scaledAt = world.stepCount();
  RunSteps(2);
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].step, scaledAt + 1);
}

TEST_F(PhysicsTest, APulsingTriggerKeepsOneContactWithABodyThatStaysInside) {
  // A trigger's scale and size change every frame, as an animation would; the body inside stays inside.
  GameObject& trigger = Object("Trigger");
  BoxCollider2D& box = Box(trigger, {2, 2}, true);
  ContactLog& log = Log(trigger);
  GameObject& object = Object("Body");
  FloatingBody(object);
  Circle(object, 0.1f, false);
  for (int frame = 0; frame < 60; ++frame) {
    float pulse = 1 + 0.2f * std::sin(static_cast<float>(frame) * 0.5f);
    trigger.transform().SetLocalScale({pulse, pulse, 1});
    box.size = {2 * pulse, 2};
    Frame();
  }
  EXPECT_EQ(log.entries.size(), 1u);
}

TEST_F(PhysicsTest, AClonedBodyCopiesItsSettingsAndEnabledFlagsButNotItsVelocity) {
  // A flying body with a disabled collider is cloned; the clone keeps the settings and stands still.
  GameObject& object = Object("Knife");
  Rigidbody2D& body = FloatingBody(object, RigidbodyType2D::Dynamic);
  body.mass = 3;
  body.drag = 0.5f;
  BoxCollider2D& box = Box(object, {0.2f, 1}, true);
  box.SetEnabled(false);
  body.SetVelocity({5, 0});
  RunSteps(2);

  GameObject* clone = runtime.scene().Instantiate(object.ref(), Vec3{0, -2.5f, 0}, Vec3{});
  auto* cloneBody = clone->GetComponent<Rigidbody2D>();
  EXPECT_EQ(cloneBody->bodyType, RigidbodyType2D::Dynamic);
  EXPECT_TRUE(cloneBody->simulated);
  EXPECT_EQ(cloneBody->mass, 3);
  EXPECT_EQ(cloneBody->gravityScale, 0);
  EXPECT_EQ(cloneBody->drag, 0.5f);
  EXPECT_FALSE(clone->GetComponent<BoxCollider2D>()->enabled());
  EXPECT_EQ(clone->GetComponent<BoxCollider2D>()->size, (Vec2{0.2f, 1}));
  RunSteps(3);
  EXPECT_EQ(cloneBody->velocity(), (Vec2{0, 0}));
  EXPECT_EQ(clone->transform().position(), (Vec3{0, -2.5f, 0}));
  EXPECT_GT(body.velocity().x, 4.0f);
}

}  // namespace
}  // namespace orchard::test
