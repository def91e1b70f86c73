// Trigger contacts: when they are reported, to whom, in which order, and for which pairs of bodies.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/physics/tests/physics_fixture.hpp"

namespace orchard::test {
namespace {

// Moves its object by `velocity` every frame through the transform, as an animation would.
class TransformMover : public Component {
 public:
  Vec2 velocity;
  void Update() override {
    float dt = runtime().time().deltaTime();
    transform().Translate({velocity.x * dt, velocity.y * dt, 0});
  }
};

class TriggerContactTest : public PhysicsTest {
 protected:
  TriggerContactTest() { runtime.registry().add<TransformMover>("TransformMover"); }
};

TEST_F(TriggerContactTest, OneStepOfForceCarriesABodyThroughASensorWithExactlyOneContactAfterTheFirstOverlappingStep) {
  // A knife-like body gets 1300 of continuous force once and flies up through a sensor with no body.
  GameObject& knife = Object("Knife");
  Rigidbody2D& body = FloatingBody(knife);
  Circle(knife, 0.1f, true);
  ContactLog& knifeLog = Log(knife);
  GameObject& sensor = Object("Sensor", {0, 5, 0});
  Box(sensor, {1, 1}, true);
  ContactLog& sensorLog = Log(sensor);

  body.AddForce({0, 1300});
  RunSteps(20);

  // One step of force: v = 1300 / 1 × 0.02 = 26, so the body rises 0.52 a step. Its top (y + 0.1) first
  // reaches the box's bottom (4.5, less Box2D's 0.01 skin) at the end of step 9 (y = 4.68; 4.16 at step 8).
  EXPECT_NEAR(body.velocity().y, 26.0f, 1e-3f);
  ASSERT_EQ(knifeLog.entries.size(), 1u);
  EXPECT_EQ(knifeLog.entries[0].step, 9);
  EXPECT_EQ(knifeLog.entries[0].other, "Sensor");
  EXPECT_EQ(knifeLog.entries[0].otherCollider, ComponentRefBase(sensor.GetComponent<Collider2D>()));
  ASSERT_EQ(sensorLog.entries.size(), 1u);
  EXPECT_EQ(sensorLog.entries[0].step, 9);
  EXPECT_EQ(sensorLog.entries[0].other, "Knife");
}

TEST_F(TriggerContactTest, ContactsBegunInOneStepAreAllDispatchedEachToBothObjects) {
  // A knife reaches two fruits side by side in the same step; it cuts both, and each fruit hears of it once.
  GameObject& knife = Object("Knife");
  FloatingBody(knife).SetVelocity({0, 10});
  Box(knife, {1, 0.2f}, true);
  ContactLog& knifeLog = Log(knife);
  GameObject& left = Object("Left", {-0.3f, 2, 0});
  Circle(left, 0.2f, true);
  ContactLog& leftLog = Log(left);
  GameObject& right = Object("Right", {0.3f, 2, 0});
  Circle(right, 0.2f, true);
  ContactLog& rightLog = Log(right);

  RunSteps(30);

  ASSERT_EQ(knifeLog.entries.size(), 2u);
  EXPECT_EQ(knifeLog.entries[0].step, knifeLog.entries[1].step);
  EXPECT_NE(knifeLog.entries[0].other, knifeLog.entries[1].other);
  ASSERT_EQ(leftLog.entries.size(), 1u);
  ASSERT_EQ(rightLog.entries.size(), 1u);
  EXPECT_EQ(leftLog.entries[0].step, knifeLog.entries[0].step);
  EXPECT_EQ(rightLog.entries[0].other, "Knife");
}

struct FirstHandlerCase {
  std::string name;
  std::function<void(Runtime&, Collider2D& other)> act;
};
void PrintTo(const FirstHandlerCase& c, std::ostream* os) { *os << c.name; }

class FirstHandlerTest : public TriggerContactTest, public ::testing::WithParamInterface<FirstHandlerCase> {};

TEST_P(FirstHandlerTest, TheOtherObjectStillGetsTheContact) {
  // A knife passes a fruit; the knife's handler (its collider is older) spoils the fruit's collider first.
  LayerCollisionMatrix layers;
  layers.SetCollides(0, 5, false);
  world.SetLayerCollisions(layers);
  GameObject& knife = Object("Knife");
  FloatingBody(knife).SetVelocity({0, 10});
  Circle(knife, 0.1f, true);
  GameObject& fruit = Object("Fruit", {0, 2, 0});
  Circle(fruit, 0.3f, true);
  std::vector<std::string> order;
  Log(knife).onContact = [&](const TriggerContact& contact) {
    order.push_back("knife");
    GetParam().act(runtime, *contact.gameObject()->GetComponent<Collider2D>());
  };
  Log(fruit).onContact = [&](const TriggerContact& contact) {
    order.push_back("fruit");
    EXPECT_EQ(contact.gameObject(), &knife);
  };

  RunSteps(30);

  EXPECT_EQ(order, (std::vector<std::string>{"knife", "fruit"}));
}

INSTANTIATE_TEST_SUITE_P(
    Actions, FirstHandlerTest,
    ::testing::Values(
        FirstHandlerCase{"DisablesIt", [](Runtime&, Collider2D& other) { other.SetEnabled(false); }},
        FirstHandlerCase{"DestroysIt", [](Runtime& rt, Collider2D& other) { rt.scene().Destroy(&other); }},
        FirstHandlerCase{"MovesItToAnIgnoredLayer", [](Runtime&, Collider2D& other) { other.gameObject().layer = 5; }}),
    [](const auto& info) { return info.param.name; });

enum class Mover { DynamicBody, KinematicBody, AnimatedColliderWithoutBody };

struct PairCase {
  std::string name;
  Mover mover;
  bool moverIsTrigger;
  bool targetIsTrigger;
  size_t contacts;
};
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class PairTest : public TriggerContactTest, public ::testing::WithParamInterface<PairCase> {
 protected:
  // The mover, at `position`, moving at `velocity` when it has a body.
  GameObject& MakeMover(Mover mover, bool trigger, Vec3 position, Vec2 velocity) {
    GameObject& object = Object("Mover", position);
    if (mover == Mover::AnimatedColliderWithoutBody)
      object.AddComponent<TransformMover>()->velocity = velocity;
    else
      FloatingBody(object, mover == Mover::DynamicBody ? RigidbodyType2D::Dynamic : RigidbodyType2D::Kinematic)
          .SetVelocity(velocity);
    Circle(object, 0.2f, trigger);
    return object;
  }
};

TEST_P(PairTest, AMoverPassingAStaticColliderGetsTheExpectedContacts) {
  // Something moves at 5 units a second through a collider that has no body, and out the other side.
  const PairCase& c = GetParam();
  GameObject& target = Object("Target");
  Box(target, {1, 1}, c.targetIsTrigger);
  ContactLog& targetLog = Log(target);
  ContactLog& moverLog = Log(MakeMover(c.mover, c.moverIsTrigger, {-3, 0, 0}, {5, 0}));

  RunSteps(75);  // 1.5 s: from x = -3 to x = 4.5

  EXPECT_EQ(moverLog.entries.size(), c.contacts);
  EXPECT_EQ(targetLog.entries.size(), c.contacts);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, PairTest,
    ::testing::Values(PairCase{"DynamicTriggerVsTrigger", Mover::DynamicBody, true, true, 1},
                      PairCase{"DynamicSolidVsTrigger", Mover::DynamicBody, false, true, 1},
                      PairCase{"DynamicTriggerVsSolid", Mover::DynamicBody, true, false, 1},
                      PairCase{"KinematicTriggerVsTrigger", Mover::KinematicBody, true, true, 1},
                      PairCase{"KinematicSolidVsTrigger", Mover::KinematicBody, false, true, 1},
                      PairCase{"KinematicSolidVsSolid", Mover::KinematicBody, false, false, 0},
                      PairCase{"AnimatedTriggerVsTrigger", Mover::AnimatedColliderWithoutBody, true, true, 1},
                      PairCase{"AnimatedSolidVsTrigger", Mover::AnimatedColliderWithoutBody, false, true, 1},
                      PairCase{"AnimatedTriggerVsSolid", Mover::AnimatedColliderWithoutBody, true, false, 1}),
    [](const auto& info) { return info.param.name; });

TEST_F(PairTest, SolidBodiesCollideWithoutReportingAContact) {
  // A solid ball thrown at a solid wall bounces back; neither side hears of it.
  GameObject& wall = Object("Wall");
  Box(wall, {1, 4}, false);
  ContactLog& wallLog = Log(wall);
  GameObject& ball = MakeMover(Mover::DynamicBody, false, {-3, 0, 0}, {5, 0});
  ContactLog& ballLog = Log(ball);

  RunSteps(75);

  EXPECT_TRUE(wallLog.entries.empty());
  EXPECT_TRUE(ballLog.entries.empty());
  EXPECT_LT(ball.transform().position().x, -0.5f);
}

TEST_F(TriggerContactTest, ABodyDestroyedByAHandlerLeavesTheWorld) {
  // A body flies through two triggers; the first one destroys it, so the second never hears of it.
  GameObject& body = Object("Body", {-2, 0, 0});
  FloatingBody(body).SetVelocity({10, 0});
  Circle(body, 0.1f, false);
  GameObject& first = Object("First");
  Box(first, {0.5f, 0.5f}, true);
  Log(first).onContact = [&](const TriggerContact& contact) { runtime.scene().Destroy(contact.other); };
  GameObject& second = Object("Second", {1, 0, 0});
  Box(second, {0.5f, 0.5f}, true);
  ContactLog& secondLog = Log(second);

  RunSteps(30);

  EXPECT_FALSE(runtime.scene().Find("Body"));
  EXPECT_TRUE(secondLog.entries.empty());
}

class ActivationTest : public TriggerContactTest, public ::testing::WithParamInterface<Mover> {};

TEST_P(ActivationTest, AnObjectActivatedInsideATriggerStartsAContactAtTheNextStep) {
  // An inactive object waits inside a trigger; each activation begins one contact.
  GameObject& trigger = Object("Trigger");
  Box(trigger, {2, 2}, true);
  ContactLog& triggerLog = Log(trigger);
  GameObject& inside = Object("Inside", {0.3f, 0, 0});
  if (GetParam() != Mover::AnimatedColliderWithoutBody)
    FloatingBody(inside, GetParam() == Mover::DynamicBody ? RigidbodyType2D::Dynamic : RigidbodyType2D::Kinematic);
  Circle(inside, 0.2f, false);
  inside.SetActive(false);
  RunSteps(5);
  ASSERT_TRUE(triggerLog.entries.empty());

  inside.SetActive(true);
  int64_t activatedAt = world.stepCount();
  RunSteps(5);
  ASSERT_EQ(triggerLog.entries.size(), 1u);
  EXPECT_EQ(triggerLog.entries[0].step, activatedAt + 1);

  inside.SetActive(false);
  RunSteps(2);
  inside.SetActive(true);
  RunSteps(2);
  EXPECT_EQ(triggerLog.entries.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Movers, ActivationTest,
                         ::testing::Values(Mover::DynamicBody, Mover::KinematicBody,
                                           Mover::AnimatedColliderWithoutBody),
                         [](const auto& info) {
                           switch (info.param) {
                             case Mover::DynamicBody:
                               return std::string("DynamicBody");
                             case Mover::KinematicBody:
                               return std::string("KinematicBody");
                             case Mover::AnimatedColliderWithoutBody:
                               break;
                           }
                           return std::string("ColliderWithoutBody");
                         });

}  // namespace
}  // namespace orchard::test
