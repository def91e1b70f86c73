/*
 * Spins a fruit or bomb on its hinge and resolves a knife's touch. Start chooses a constant speed
 * or a curve, which Update then follows. OnTriggerEnter tests the knife and the child layout, then
 * hands over to Cut, which scores on the LevelScreen, or to Explode, which disarms the knife. Cut
 * releases the four children its own test asks for, so an ordinary fruit cannot be cut twice.
 */
#include "game/play/fruits/fruit_blast_script.hpp"

#include <string>

#include "game/play/knife/knife_script.hpp"
#include "game/play/round/level_screen.hpp"
#include "game/state/modules.hpp"
#include "game/state/requirements.hpp"
#include "platform/core/runtime.hpp"
#include "platform/physics/rigidbody2d.hpp"
#include "platform/ui/text.hpp"

namespace orchard {

namespace {

constexpr float kEffectLifetime = 2.0f;
constexpr float kExplosionLifetime = 3.0f;
constexpr Vec3 kExplosionScale{0.5f, 0.5f, 0.5f};
constexpr Vec2 kPieceLift{0, 200};
constexpr Vec2 kPiecePush{500, 0};

// Does not check the index, so callers must test childCount first.
GameObject& Child(const GameObject& object, int index) { return object.transform().GetChild(index)->gameObject(); }

void Push(GameObject& piece, Vec2 force) {
  if (Rigidbody2D* body = piece.GetComponent<Rigidbody2D>()) body->AddForce(force, ForceMode2D::Force);
}

void Spin(GameObject& piece, float torque) {
  if (Rigidbody2D* body = piece.GetComponent<Rigidbody2D>()) body->AddTorque(torque, ForceMode2D::Force);
}

}  // namespace

void FruitBlastScript::VisitFields(FieldVisitor& v) {
  v.field("xScore", xScore);
  v.field("hinge", hinge);
  v.field("mot", mot);
  v.field("gm", gm);
  VisitCurveFields(v);
  v.field("typeSpin", typeSpin);
}

void FruitBlastScript::Start() {
  Random& random = runtime().random();
  hinge = Required(*this, GetComponent<HingeJoint2D>(), "Start", "no HingeJoint2D; the fruit does not spin");
  if (hinge) mot = hinge->motor;
  typeSpin = 0;
  // Without curves there is nothing to follow, so typeSpin stays 0 and the speed is constant.
  if (!animationCurves.empty()) typeSpin = random.Range(0, 1);
  if (typeSpin == 1) {
    EnterCurveSpin(random);
  } else {
    useCurves = false;
    mot.motorSpeed = static_cast<float>(random.Range(-99, 100));
    // mot is a copy of the joint's motor, so a new speed has no effect until it is written back.
    if (hinge) hinge->motor = mot;
  }
  gm = OptionalObjectOfType<LevelScreen>(*this);
}

void FruitBlastScript::Update() {
  if (HingeJoint2D* joint = hinge.get()) DriveHingeByCurve(*joint, mot, runtime().time().deltaTime());
}

bool FruitBlastScript::IsBomb() const { return gameObject().tag == "Boom" || gameObject().tag == "BoomGold"; }

void FruitBlastScript::OnTriggerEnter(const TriggerContact& contact) {
  GameObject* other = contact.gameObject();
  if (!other || other->tag != "Knife") return;
  KnifeScript* knife = other->GetComponent<KnifeScript>();
  if (!knife) return;
  const int children = transform().childCount();
  if (IsBomb()) {
    // The bomb goes off whatever becomes of the lives: a knife that took the last life on it has cantPlay
    // set by then, but its own half of the contact ran.
    if (children > 0 && knife->canSlash && knife->Strikes(gameObject())) Explode(*knife);
    return;
  }
  if (children < kFruitChildren || !knife->CanCut()) return;
  // Start may have found no level screen, so the search is repeated while gm is empty.
  if (!gm) gm = OptionalObjectOfType<LevelScreen>(*this);
  LevelScreen* level = Required(*this, gm.get(), "OnTriggerEnter", "no GameManager in the scene; the cut is not made");
  if (!level) return;
  Cut(*knife, *level);
}

void FruitBlastScript::Cut(KnifeScript& knife, LevelScreen& level) {
  // Counted before the points are worked out, so a knife's first fruit multiplies by 1. With
  // xScore 2, a third fruit and xSpeed 3 the cut gives 2 × 3 × 3 = 18 points, while SliderSet is
  // passed the plain 2.
  knife.FruitsDes += 1;
  const int32_t points = xScore * knife.FruitsDes * Modules::xSpeed;

  // All four are fetched before any is released, since the child indices shift once one leaves.
  GameObject& effect = Child(gameObject(), 0);
  GameObject& right = Child(gameObject(), 1);
  GameObject& left = Child(gameObject(), 2);
  GameObject& label = Child(gameObject(), 3);
  if (label.transform().childCount() > 0)
    if (Text* text = Child(label, 0).GetComponent<Text>()) text->text = std::string("+").append(std::to_string(points));

  level.ScoreCount += points;
  level.ScoreSet();
  level.SliderSet(xScore);

  for (GameObject* child : {&effect, &right, &left, &label}) child->SetActive(true);
  // Only the effect and the label get a time limit here; the two pieces stay to fall.
  Destroy(effect, kEffectLifetime);
  Destroy(label, kEffectLifetime);

  Push(right, kPieceLift);
  Push(left, kPieceLift);
  Push(right, kPiecePush);
  // Together with the lift, the right piece gets (500, 200) and the left one (-500, 200), so they
  // fly apart.
  Push(left, kPiecePush * -1);
  Random& random = runtime().random();
  Spin(right, static_cast<float>(random.Range(-500, 499)));
  Spin(left, static_cast<float>(random.Range(-500, 499)));

  // Clears the world rotation, so the score reads upright however far the fruit had turned.
  for (GameObject* child : {&effect, &right, &left, &label}) child->transform().SetEulerAngles({0, 0, 0});
  // Released with their world placement kept, the parts stop turning with the fruit.
  for (GameObject* child : {&label, &left, &right, &effect}) child->transform().SetParent(nullptr, true);
}

void FruitBlastScript::Explode(KnifeScript& knife) {
  runtime().log().Info("Xu ly boom no");
  if (Modules::effectExlosion) {
    GameObject* blast = Instantiate(Modules::effectExlosion, transform().position(), {0, 0, 0});
    blast->transform().SetLocalScale(kExplosionScale);
    Destroy(blast, kExplosionLifetime);
  } else {
    ReportMissing(*this, "Explode", "Modules.effectExlosion is absent; no explosion shown");
  }
  // Loops over a copy of the list, so destroying children cannot disturb the iteration.
  const std::vector<Transform*> children = transform().children();
  for (Transform* child : children) Destroy(child->gameObject());
  // The bomb branch tests canSlash, so this knife cannot set off another bomb while it stays
  // false.
  knife.canSlash = false;
}

}  // namespace orchard
