// Cost of one frame of the runtime at 60 fps: the clock, host messages, fixed physics steps with their
// trigger dispatch, timed work, updates and end-of-frame work, for N objects carrying an every-frame
// component and M dynamic bodies, in one of two arrangements:
//  - a pile: circles resting on each other in a box, so many solid contacts are solved every step (the
//    heavy case);
//  - rings: as in play, rings turned by a hinge motor, each carrying 9 fruits on hinges of their own,
//    all with trigger colliders.
// Goal: 300 objects and 40 bodies in under 50 µs a frame on one core, growing linearly with N.
//
// FrameAgainstFloor runs each frame twice, interleaved: once in the runtime and once on the floor it is
// measured against, the same objects as plain heap components in a vector called through a virtual
// Update and the same bodies in a raw Box2D world; its "ratio" counter is runtime time / floor time.
// Goals: at most 3 with 10 000 objects and no bodies, at most 1.3 with 300 objects and 40 bodies.
//   taskset -c 3 build/release/bin/bench-runtime --benchmark_filter=FrameAgainstFloor
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/physics/colliders2d.hpp"
#include "platform/physics/hinge_joint2d.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/register_physics.hpp"
#include "platform/physics/rigidbody2d.hpp"

namespace orchard {
namespace {

// The height of a bob at time t: a triangle wave of 0.1 units a second, cheap so that the frame's own
// cost shows rather than the decoration's arithmetic.
float BobHeight(float t) {
  float phase = t - static_cast<float>(static_cast<int>(t));
  return 0.1f * std::fabs(2 * phase - 1);
}

// Bobs its object about its start, as the game's oscillating decorations do every frame.
class Bobber : public Component {
 public:
  void Start() override { start_ = transform().localPosition(); }
  void Update() override {
    transform().SetLocalPosition(start_ + Vec3{0, BobHeight(runtime().time().timeSinceLevelLoad()), 0});
  }

 private:
  Vec3 start_;
};

constexpr double frameSeconds = 1.0 / 60;
constexpr double fixedStepSeconds = PhysicsWorld::fixedStepSeconds;
constexpr int velocityIterations = 8;
constexpr int positionIterations = 3;
constexpr int settleFrames = 300;

// Where the arrangements put things, shared by the runtime's scene and the raw world.
struct Layout {
  struct Wall {
    Vec3 at;
    Vec2 size;
  };
  static constexpr Wall walls[] = {{{0, -4, 0}, {11, 1}}, {{-5.5f, 0, 0}, {1, 9}}, {{5.5f, 0, 0}, {1, 9}}};
  static constexpr float ballRadius = 0.2f;
  static Vec3 Ball(int i) {
    return {-4.5f + static_cast<float>(i % 20) * 0.5f, -3.0f + static_cast<float>(i / 20) * 0.5f, 0};
  }
  static constexpr int fruitsPerRing = 9;
  static constexpr float ringRadius = 1.5f;
  static constexpr float fruitRadius = 0.35f;
  static constexpr float ringDegreesPerSecond = 90;
  static constexpr float fruitDegreesPerSecond = 50;
  static Vec3 Ring(int first) { return {static_cast<float>(first) * 0.5f, 1.8f, 0}; }
  // In the ring's frame.
  static Vec3 Fruit(int i) {
    float angle = 6.2832f * static_cast<float>(i) / fruitsPerRing;
    return {1.2f * std::cos(angle), 1.2f * std::sin(angle), 0};
  }
};

enum class Bodies { Pile = 0, Rings = 1 };

class RuntimeScene {
 public:
  RuntimeScene(int objects, int bodies, Bodies arrangement) {
    registerPhysics(runtime_);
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
    for (int i = 0; i < settleFrames; ++i) Frame();  // let the bodies settle into their resting contacts
  }

  // Not inlined, so that a profile (valgrind --tool=callgrind) shows each side's frame on its own.
  [[gnu::noinline]] void Frame() {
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
    for (Layout::Wall wall : Layout::walls) {
      GameObject* object = runtime_.scene().CreateObject("Wall");
      object->transform().SetPosition(wall.at);
      object->AddComponent<BoxCollider2D>()->size = wall.size;
    }
    for (int i = 0; i < bodies; ++i) {
      GameObject* ball = runtime_.scene().CreateObject("Ball" + std::to_string(i));
      ball->transform().SetPosition(Layout::Ball(i));
      ball->AddComponent<Rigidbody2D>();
      ball->AddComponent<CircleCollider2D>()->radius = Layout::ballRadius;
    }
  }

  // Rings of 10 bodies: the ring on a motor pinned to the world, 9 fruits under it hinged to it.
  void AddRings(int bodies) {
    for (int first = 0; first < bodies; first += Layout::fruitsPerRing + 1) {
      GameObject* ring = runtime_.scene().CreateObject("Ring");
      ring->transform().SetPosition(Layout::Ring(first));
      auto* ringBody = ring->AddComponent<Rigidbody2D>();
      Hinge(*ring, nullptr, Layout::ringDegreesPerSecond);
      ring->AddComponent<CircleCollider2D>()->radius = Layout::ringRadius;
      for (int i = 0; i < Layout::fruitsPerRing && first + 1 + i < bodies; ++i) {
        GameObject* fruit = runtime_.scene().CreateObject("Fruit", &ring->transform());
        fruit->transform().SetLocalPosition(Layout::Fruit(i));
        fruit->AddComponent<Rigidbody2D>();
        auto* collider = fruit->AddComponent<CircleCollider2D>();
        collider->radius = Layout::fruitRadius;
        collider->isTrigger = true;
        Hinge(*fruit, ringBody, Layout::fruitDegreesPerSecond);
      }
    }
  }
  static void Hinge(GameObject& object, Rigidbody2D* connected, float degreesPerSecond) {
    auto* hinge = object.AddComponent<HingeJoint2D>();
    hinge->connectedBody = connected;
    hinge->useMotor = true;
    hinge->motor = {degreesPerSecond, 10000};
  }

  Runtime runtime_;
  PhysicsWorld world_{runtime_};
};

void FrameCost(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  const int bodies = static_cast<int>(state.range(1));
  auto arrangement = static_cast<Bodies>(state.range(2));
  RuntimeScene scene(objects, bodies, arrangement);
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


// --- the floor: no scene, no reflection, no records; what any engine would have to do at least ---

class PlainComponent {
 public:
  PlainComponent() = default;
  PlainComponent(const PlainComponent&) = delete;
  PlainComponent& operator=(const PlainComponent&) = delete;
  virtual ~PlainComponent() = default;
  virtual void Update() = 0;
};

class PlainBobber final : public PlainComponent {
 public:
  PlainBobber(const float& clock, Vec3 start) : clock_(clock), start_(start), position_(start) {}
  void Update() override { position_ = start_ + Vec3{0, BobHeight(clock_), 0}; }

 private:
  const float& clock_;
  Vec3 start_;
  Vec3 position_;
};

// The same objects and bodies as RuntimeScene: bobbers in a vector, bodies straight in Box2D, the same
// fixed steps, shapes, masses, motors and (no) sleeping.
class FloorScene {
 public:
  FloorScene(int objects, int bodies, Bodies arrangement) {
    world_.SetAllowSleeping(false);
    for (int i = 0; i < objects; ++i)
      bobbers_.push_back(std::make_unique<PlainBobber>(
          clock_, Vec3{static_cast<float>(i % 100) * 0.1f, static_cast<float>(i / 100) * 0.1f, 0}));
    if (arrangement == Bodies::Pile)
      AddPile(bodies);
    else
      AddRings(bodies);
    for (int i = 0; i < settleFrames; ++i) Frame();
  }

  // Not inlined, so that a profile (valgrind --tool=callgrind) shows each side's frame on its own.
  [[gnu::noinline]] void Frame() {
    now_ += frameSeconds;
    clock_ = static_cast<float>(now_);
    while (now_ - simulatedUntil_ >= fixedStepSeconds - 1e-9) {
      world_.Step(static_cast<float>(fixedStepSeconds), velocityIterations, positionIterations);
      simulatedUntil_ += fixedStepSeconds;
    }
    for (auto& bobber : bobbers_) bobber->Update();
  }

 private:
  b2Body* AddBody(b2BodyType type, Vec3 at, const b2Shape& shape, bool sensor) {
    b2BodyDef body;
    body.type = type;
    body.position.Set(at.x, at.y);
    body.angularDamping = type == b2_dynamicBody ? 0.05f : 0;
    b2Body* made = world_.CreateBody(&body);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = 1;
    fixture.isSensor = sensor;
    made->CreateFixture(&fixture);
    if (type == b2_dynamicBody) {  // mass 1, the inertia the shape gives scaled to it (as Rigidbody2D does)
      b2MassData mass;
      made->GetMassData(&mass);
      mass.I /= mass.mass;
      mass.mass = 1;
      made->SetMassData(&mass);
    }
    return made;
  }
  void AddPile(int bodies) {
    for (Layout::Wall wall : Layout::walls) {
      b2PolygonShape box;
      box.SetAsBox(wall.size.x / 2, wall.size.y / 2);
      AddBody(b2_staticBody, wall.at, box, false);
    }
    b2CircleShape ball;
    ball.m_radius = Layout::ballRadius;
    for (int i = 0; i < bodies; ++i) AddBody(b2_dynamicBody, Layout::Ball(i), ball, false);
  }
  void AddRings(int bodies) {
    b2BodyDef groundDef;
    b2Body* ground = world_.CreateBody(&groundDef);
    b2CircleShape ringShape;
    ringShape.m_radius = Layout::ringRadius;
    b2CircleShape fruitShape;
    fruitShape.m_radius = Layout::fruitRadius;
    for (int first = 0; first < bodies; first += Layout::fruitsPerRing + 1) {
      Vec3 at = Layout::Ring(first);
      b2Body* ring = AddBody(b2_dynamicBody, at, ringShape, false);
      Hinge(ground, ring, Layout::ringDegreesPerSecond);
      for (int i = 0; i < Layout::fruitsPerRing && first + 1 + i < bodies; ++i)
        Hinge(ring, AddBody(b2_dynamicBody, at + Layout::Fruit(i), fruitShape, true), Layout::fruitDegreesPerSecond);
    }
  }
  void Hinge(b2Body* connected, b2Body* own, float degreesPerSecond) {
    b2RevoluteJointDef def;
    def.Initialize(connected, own, own->GetPosition());
    def.enableMotor = true;
    def.motorSpeed = degreesPerSecond * b2_pi / 180;
    def.maxMotorTorque = 10000;
    world_.CreateJoint(&def);
  }

  b2World world_{b2Vec2(0, -9.81f)};
  std::vector<std::unique_ptr<PlainComponent>> bobbers_;
  float clock_ = 0;
  double now_ = 0;
  double simulatedUntil_ = 0;
};

// Runtime and floor frames interleaved, each timed on its own, so that both see the same machine.
void FrameAgainstFloor(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  const int bodies = static_cast<int>(state.range(1));
  auto arrangement = static_cast<Bodies>(state.range(2));
  RuntimeScene runtime(objects, bodies, arrangement);
  FloorScene floor(objects, bodies, arrangement);
  using Clock = std::chrono::steady_clock;
  Clock::duration inRuntime{}, onFloor{};
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    runtime.Frame();
    Clock::time_point between = Clock::now();
    floor.Frame();
    onFloor += Clock::now() - between;
    inRuntime += between - start;
  }
  auto perFrameMicros = [&](Clock::duration total) {
    return std::chrono::duration<double, std::micro>(total).count() / static_cast<double>(state.iterations());
  };
  state.counters["runtime_us"] = perFrameMicros(inRuntime);
  state.counters["floor_us"] = perFrameMicros(onFloor);
  state.counters["ratio"] = perFrameMicros(inRuntime) / perFrameMicros(onFloor);
  state.SetLabel(bodies == 0 ? "" : arrangement == Bodies::Pile ? "pile" : "rings");
}
BENCHMARK(FrameAgainstFloor)
    ->ArgsProduct({{10000}, {0}, {0}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameAgainstFloor)->ArgsProduct({{300}, {40}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orchard

BENCHMARK_MAIN();
