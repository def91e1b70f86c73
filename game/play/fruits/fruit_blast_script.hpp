#pragma once
// A fruit or bomb on a ring: it spins on its own hinge motor (a constant random speed, or a speed curve
// followed back and forth) and performs the cut or the explosion when a thrown knife touches it.
//
// The cut (tag other than "Boom"/"BoomGold") needs the fruit layout: children 0 (effect), 1 and 2 (the
// two pieces, each with a Rigidbody2D) and 3 (score label, its child 0 holding a Text). It counts on
// the knife, scores xScore × the knife's cut count × Modules.xSpeed, writes "+<points>", advances the
// level bar by xScore, shows and releases the four children. A contact cuts only when the knife's
// CanCut() holds — the same test the knife's own half of the cut makes — so a contact either cuts fully
// (the knife fades the fruit and turns its collider off, this handler does the rest) or changes nothing.
// A fruit without its four children, a bomb without children, or a missing level screen ignore contacts.
//
// The explosion ("Boom"/"BoomGold" with children) needs a knife that may still cut and is not blocked
// (canSlash && !cantPlay): it shows Modules.effectExlosion at half scale for 3 s, removes the bomb's
// children and takes the knife's canSlash. canCheck is not asked: the knife's handler may have run
// first for this contact and spent it already.

#include <cstdint>
#include <vector>

#include "game/play/motion/curve_spin.hpp"
#include "platform/core/component.hpp"
#include "platform/core/curve.hpp"
#include "platform/core/handles.hpp"
#include "platform/physics/hinge_joint2d.hpp"

namespace orchard {

class LevelScreen;
class KnifeScript;

class FruitBlastScript : public Component, public CurveSpin {
 public:
  int32_t xScore = 1;
  ComponentRef<HingeJoint2D> hinge;
  JointMotor2D mot;
  ComponentRef<LevelScreen> gm;
  int32_t typeSpin = 0;

  void VisitFields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(const TriggerContact& contact) override;

  // Children a fruit needs for its cut.
  static constexpr int kFruitChildren = 4;

 private:
  bool IsBomb() const;
  void Cut(KnifeScript& knife, LevelScreen& level);
  void Explode(KnifeScript& knife);
};

}  // namespace orchard
