#pragma once
// A turning ring on its own hinge motor. 0.1 s after the ring is created (its slots have placed their
// fruits by then) CreateSpin connects every slot's fruit or bomb to the ring's body, then picks the
// spin mode: curve mode (the back-and-forth speed curve, see curve_spin.hpp) one time in two below
// level 50 and two in three from level 50 when the ring has curves, else random-speed mode, where
// RanAng sets a new speed every 2.2 to 7.2 s for as long as the ring exists (ring_spin_draws.hpp).

#include <cstdint>
#include <vector>

#include "game/play/motion/curve_spin.hpp"
#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/curve.hpp"
#include "platform/core/handles.hpp"
#include "platform/physics/hinge_joint2d.hpp"

namespace orchard {

class RandomRotation : public Component, public CurveSpin {
 public:
  ComponentRef<HingeJoint2D> hinge;
  JointMotor2D mot;
  std::vector<float> RotSpeed;
  int32_t typeSpin = 0;

  static void Methods(MethodTable<RandomRotation>& m) {
    m.add("CreateSpin", &RandomRotation::CreateSpin);
    m.add("RanAng", &RandomRotation::RanAng);
  }
  void VisitFields(FieldVisitor& v) override;

  void Start() override;
  void Update() override;

  void CreateSpin();
  void RanAng();
  void Invokes();

 private:
  void ConnectFruitsToRing();
};

}  // namespace orchard
