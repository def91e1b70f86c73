// Cost of one frame of the runtime at 60 fps: the clock, host messages, fixed physics steps with their
// trigger dispatch, timed work, updates and end-of-frame work, for N objects carrying an every-frame
// component and M dynamic bodies, in one of two arrangements:
//  - a pile: circles resting on each other in a box, so many solid contacts are solved every step (the
//    heavy case);
//  - rings: as in play, rings turned by a hinge motor, each carrying 9 fruits on hinges of their own,
//    all with trigger colliders.
// Goal: 300 objects and 40 bodies in under 50 µs a frame on one core, growing linearly with N.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/physics/colliders2d.hpp"
#include "platform/physics/hinge_joint2d.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/register_physics.hpp"
#include "platform/physics/rigidbody2d.hpp"

namespace orchard {
namespace {

// Bobs its object about its start, as the game's oscillating decorations do every frame.
class Bobber : public Component {
 public:
  void Start() override { start_ = transform().localPosition(); }
  void Update() override {
    float t = runtime().time().timeSinceLevelLoad();
    transform().SetLocalPosition(start_ + Vec3{0, 0.1f * std::sin(2 * t), 0});
  }

 private:
  Vec3 start_;
};

constexpr double frameSeconds = 1.0 / 60;

enum class Bodies { Pile = 0, Rings = 1 };

class Scene {
 public:
  Scene(int objects, int bodies, Bodies arrangement) {
    registerPhysicsComponents(runtime_.registry());
    runtime_.registry().add<Bobber>("Bobber");
    for (int i = 0; i < objects; ++i) {
      GameObject* object = runtime_.scene().CreateObject("Bobber" + std::to_string(i));
      object->transform().SetPosition({static_cast<float>(i % 100) * 0.1f, static_cast<float>(i / 100) * 0.1f, 0});
      object->AddComponent<Bobber>();
    }
    if (arrangement == Bodies::Pile)
      AddPile(bodies);
    else
      AddRings(bodies);
    for (int i = 0; i < 300; ++i) Frame();  // let the bodies settle into their resting contacts
  }

  void Frame() {
    runtime_.BeginFrame(frameSeconds);
    runtime_.DeliverHostMessages();
    world_.RunFixedSteps();
    runtime_.RunTimedWork();
    runtime_.RunUpdates();
    runtime_.EndFrame();
  }

 private:
  // Circles dropped into a box whose floor and walls are colliders with no body.
  void AddPile(int bodies) {
    struct Wall {
      Vec3 at;
      Vec2 size;
    };
    for (Wall wall : {Wall{{0, -4, 0}, {11, 1}}, Wall{{-5.5f, 0, 0}, {1, 9}}, Wall{{5.5f, 0, 0}, {1, 9}}}) {
      GameObject* object = runtime_.scene().CreateObject("Wall");
      object->transform().SetPosition(wall.at);
      object->AddComponent<BoxCollider2D>()->size = wall.size;
    }
    for (int i = 0; i < bodies; ++i) {
      GameObject* ball = runtime_.scene().CreateObject("Ball" + std::to_string(i));
      ball->transform().SetPosition(
          {-4.5f + static_cast<float>(i % 20) * 0.5f, -3.0f + static_cast<float>(i / 20) * 0.5f, 0});
      ball->AddComponent<Rigidbody2D>();
      ball->AddComponent<CircleCollider2D>()->radius = 0.2f;
    }
  }

  // Rings of 10 bodies: the ring on a motor pinned to the world, 9 fruits under it hinged to it.
  void AddRings(int bodies) {
    for (int first = 0; first < bodies; first += fruitsPerRing + 1) {
      GameObject* ring = runtime_.scene().CreateObject("Ring");
      ring->transform().SetPosition({static_cast<float>(first) * 0.5f, 1.8f, 0});
      auto* ringBody = ring->AddComponent<Rigidbody2D>();
      Hinge(*ring, nullptr, 90);
      ring->AddComponent<CircleCollider2D>()->radius = 1.5f;
      for (int i = 0; i < fruitsPerRing && first + 1 + i < bodies; ++i) {
        GameObject* fruit = runtime_.scene().CreateObject("Fruit", &ring->transform());
        float angle = 6.2832f * static_cast<float>(i) / fruitsPerRing;
        fruit->transform().SetLocalPosition({1.2f * std::cos(angle), 1.2f * std::sin(angle), 0});
        fruit->AddComponent<Rigidbody2D>();
        auto* collider = fruit->AddComponent<CircleCollider2D>();
        collider->radius = 0.35f;
        collider->isTrigger = true;
        Hinge(*fruit, ringBody, 50);
      }
    }
  }
  static void Hinge(GameObject& object, Rigidbody2D* connected, float degreesPerSecond) {
    auto* hinge = object.AddComponent<HingeJoint2D>();
    hinge->connectedBody = connected;
    hinge->useMotor = true;
    hinge->motor = {degreesPerSecond, 10000};
  }
  static constexpr int fruitsPerRing = 9;

  Runtime runtime_;
  PhysicsWorld world_{runtime_};
};

void FrameCost(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  const int bodies = static_cast<int>(state.range(1));
  auto arrangement = static_cast<Bodies>(state.range(2));
  Scene scene(objects, bodies, arrangement);
  for (auto _ : state) scene.Frame();
  state.SetComplexityN(objects);
  state.counters["objects"] = objects;
  state.counters["bodies"] = bodies;
  state.SetLabel(bodies == 0 ? "" : arrangement == Bodies::Pile ? "pile" : "rings");
}

// N objects with no bodies, then with 40 bodies of each arrangement: the linear fits are over N.
BENCHMARK(FrameCost)
    ->ArgsProduct({{100, 1000, 10000}, {0}, {0}})
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameCost)
    ->ArgsProduct({{100, 1000, 10000}, {40}, {0}})
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameCost)
    ->ArgsProduct({{100, 1000, 10000}, {40}, {1}})
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
// The goal case, in both arrangements.
BENCHMARK(FrameCost)->ArgsProduct({{300}, {40}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orchard

BENCHMARK_MAIN();
