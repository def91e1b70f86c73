#pragma once
// A real runtime with a real PhysicsWorld, the physics components registered, and helpers to build
// small scenes and run frames in the app loop's order.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/tests/recording_sink.hpp"
#include "platform/physics/colliders2d.hpp"
#include "platform/physics/hinge_joint2d.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/register_physics.hpp"
#include "platform/physics/rigidbody2d.hpp"

namespace orchard::test {

// Records every trigger contact its object gets, with the step it came after; may act on it.
class ContactLog : public Component {
 public:
  struct Entry {
    int64_t step;
    std::string other;
    ComponentRefBase otherCollider;
  };
  std::vector<Entry> entries;
  std::function<void(const TriggerContact&)> onContact;

  void OnTriggerEnter(const TriggerContact& contact) override {
    GameObject* other = contact.gameObject();
    entries.push_back(
        {runtime().services().get<PhysicsWorld>()->stepCount(), other ? other->name : "", contact.otherCollider});
    if (onContact) onContact(contact);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  explicit PhysicsTest(RuntimeOptions options = {}) : runtime(std::move(options)) {
    runtime.trace().SetSink(&errors);
    runtime.log().SetEchoToStderr(false);
    registerPhysics(runtime);
    runtime.registry().add<ContactLog>("ContactLog");
  }

  // One frame in the app loop's order: clock, fixed physics steps (with their trigger dispatch),
  // timed work, updates, end of frame. Returns the steps run.
  int Frame(double seconds = 1.0 / 60) {
    runtime.BeginFrame(seconds);
    runtime.DeliverHostMessages();
    int steps = world.RunFixedSteps();
    runtime.RunTimedWork();
    runtime.RunUpdates();
    runtime.EndFrame();
    return steps;
  }
  // Frames until `steps` more fixed steps have run.
  void RunSteps(int64_t steps) {
    int64_t until = world.stepCount() + steps;
    while (world.stepCount() < until) Frame();
  }

  GameObject& Object(const std::string& name, Vec3 position = {}, Transform* parent = nullptr) {
    GameObject* object = runtime.scene().CreateObject(name, parent);
    object->transform().SetPosition(position);
    return *object;
  }
  // A body with no gravity, so its path is plain kinematics.
  Rigidbody2D& FloatingBody(GameObject& object, RigidbodyType2D type = RigidbodyType2D::Dynamic) {
    auto* body = object.AddComponent<Rigidbody2D>();
    body->bodyType = type;
    body->gravityScale = 0;
    return *body;
  }
  BoxCollider2D& Box(GameObject& object, Vec2 size, bool trigger) {
    auto* box = object.AddComponent<BoxCollider2D>();
    box->size = size;
    box->isTrigger = trigger;
    return *box;
  }
  CircleCollider2D& Circle(GameObject& object, float radius, bool trigger) {
    auto* circle = object.AddComponent<CircleCollider2D>();
    circle->radius = radius;
    circle->isTrigger = trigger;
    return *circle;
  }
  ContactLog& Log(GameObject& object) { return *object.AddComponent<ContactLog>(); }

  RecordingSink errors;
  Runtime runtime;
  PhysicsWorld world{runtime};
};

}  // namespace orchard::test
