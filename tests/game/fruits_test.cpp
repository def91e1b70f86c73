// Fruits and bombs on the real level scene: the cut and its score, the pieces, the explosion, the spin,
// and the slot rules (including the mended ones: every ring can be cleared, locked bomb kinds, a touch
// cuts fully or not at all).

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "game/play/fruits/random_fruits.hpp"
#include "platform/physics/hinge_joint2d.hpp"
#include "platform/physics/rigidbody2d.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/ui/text.hpp"
#include "tests/game/ring_staging.hpp"

namespace orchard {
namespace {

class FruitScenario : public RingScene {
 protected:
  Text& LabelText(FruitBlastScript& fruit) {
    return *fruit.transform().GetChild(3)->GetChild(0)->gameObject().GetComponent<Text>();
  }
  // A ring object made here of `slots` slots that all may hold a bomb, started on the next frame.
  GameObject& MakeBombyRing(int slots) {
    GameObject* ring = runtime().scene().CreateObject("StagedRing");
    for (int i = 0; i < slots; ++i) {
      GameObject* slot = runtime().scene().CreateObject("Slot" + std::to_string(i), &ring->transform());
      slot->AddComponent<RandomFruits>()->haveBoom = true;
    }
    return *ring;
  }
  int CountTagged(GameObject& ring, const std::string& tag) {
    int count = 0;
    for (Transform* slot : ring.transform().children())
      for (Transform* placed : slot->children())
        if (placed->gameObject().tag == tag) ++count;
    return count;
  }
};

TEST_F(FruitScenario, OneKnifeCuttingThreeFruitsScoresOneTwoThreeWithTheirLabels) {
  // Level 1, no bonus: the waiting knife touches three fruits of xScore 1 in turn.
  StartPlayWithRing();
  auto fruits = Fruits();
  ASSERT_GE(fruits.size(), 3u);
  KnifeScript& blade = knife();
  std::vector<Text*> labels;
  for (int i = 0; i < 3; ++i) labels.push_back(&LabelText(*fruits[i]));
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(fruits[i]->xScore, 1);
    Strike(blade, fruits[i]->gameObject());
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(labels[i]->text, "+" + std::to_string(i + 1));
  EXPECT_EQ(blade.FruitsDes, 3);
  EXPECT_EQ(gm().ScoreCount, 6);
  EXPECT_NEAR(gm().SliderValue, 0.3f, 1e-5f);  // three steps of 0.1 at level 1
  for (int i = 0; i < 3; ++i) {
    GameObject& fruit = fruits[i]->gameObject();
    EXPECT_EQ(fruit.transform().childCount(), 0) << "the fruit keeps no children after its cut";
    EXPECT_FALSE(fruit.GetComponent<Collider2D>()->enabled());
    EXPECT_EQ(fruit.GetComponent<SpriteRenderer>()->color, (Color{1, 1, 1, 0.5f}));
  }
}

TEST_F(FruitScenario, SpeedBonusAndXScoreTwoMakeTheFirstCutWorthSix) {
  // The speed bonus (xSpeed 3) and a fruit of xScore 2: the first cut of a throw scores 6.
  StartPlayWithRing();
  FruitBlastScript& fruit = *Fruits().front();
  fruit.xScore = 2;
  Modules::xSpeed = 3;
  Text& label = LabelText(fruit);
  Strike(knife(), fruit.gameObject());
  EXPECT_EQ(gm().ScoreCount, 6);
  EXPECT_EQ(label.text, "+6");
}

TEST_F(FruitScenario, PiecesFlyApartThenFallAsSolidBodiesIntoTheMixer) {
  // A cut: 0.2 s later both pieces are on layer 8 without drag and solid; the counted one reaches the mixer.
  StartPlayWithRing();
  FruitBlastScript& fruit = *Fruits().front();
  const ObjectRef right = fruit.transform().GetChild(1)->gameObject();
  const ObjectRef left = fruit.transform().GetChild(2)->gameObject();
  Strike(knife(), fruit.gameObject());
  Frames(6);
  EXPECT_GT(right->transform().position().x, left->transform().position().x) << "child 1 flies right, child 2 left";
  EXPECT_EQ(right->layer, 0);
  Frames(7);  // 13 frames: past 0.2 s after the cut
  for (const ObjectRef& piece : {right, left}) {
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->layer, 8);
    EXPECT_EQ(piece->GetComponent<Rigidbody2D>()->drag, 0);
    EXPECT_FALSE(piece->GetComponent<Collider2D>()->isTrigger);
  }
  EXPECT_TRUE(RunUntil([&] { return mixer().FruitCount == 1; }, 240)) << "the counted piece reaches the mixer";
  EXPECT_TRUE(RunUntil([&] { return !right && !left; }, 240)) << "both pieces are removed by the mixer";
}

TEST_F(FruitScenario, AThrownKnifeCutsTheFruitItMeetsInFlight) {
  // Real flights: knives are thrown until one meets a fruit of the turning ring (lives are refilled).
  StartPlayWithRing();
  for (int throwNumber = 0; throwNumber < 12 && gm().ScoreCount == 0; ++throwNumber) {
    lives().ResetLife();
    knife().cantPlay = false;
    Tap();
    Frames(40);
  }
  EXPECT_GT(gm().ScoreCount, 0);
  int cut = 0;
  for (FruitBlastScript* fruit : Fruits())
    if (fruit->transform().childCount() == 0) ++cut;
  EXPECT_GE(cut, 1);
}

TEST_F(FruitScenario, NoKnifePassesAFruitOnItsLineAtAnyHeight) {
  // A fruit held still on the knife's line at heights from just above the knife to the top of the
  // screen, on a ring with a fruit at its centre: every throw cuts it (the knife never steps past it
  // between two physics steps). Held still means kinematic and at rest: a body made kinematic keeps the
  // speed it had on the turning ring and drifts off the line.
  StartPlayWithRing();
  const float heights[] = {-1.2f, -0.5f, 0.4f, 1.8f, 3.1f, 4.6f};
  const auto centred = [&] {
    for (FruitBlastScript* fruit : Fruits())
      if (fruit->transform().parent()->localPosition().x == 0 && fruit->transform().parent()->localPosition().y == 0)
        return true;
    return false;
  };
  for (int draw = 0; draw < 60 && (Fruits().size() < std::size(heights) || !centred()); ++draw) {
    mixer().InsFruitCon();
    Frames(12);
  }
  ASSERT_TRUE(centred());
  // This ring stays in play for the six throws: its pieces never reach the count that clears it.
  Modules::TotalFruit = 1000;
  for (FruitBlastScript* target : Targets())
    if (target->gameObject().tag != "Fruits") target->GetComponent<Collider2D>()->SetEnabled(false);
  auto fruits = Fruits();
  ASSERT_GE(fruits.size(), std::size(heights));
  for (size_t i = 0; i < std::size(heights); ++i) {
    GameObject& fruit = fruits[i]->gameObject();
    fruit.GetComponent<HingeJoint2D>()->SetEnabled(false);
    Rigidbody2D& body = *fruit.GetComponent<Rigidbody2D>();
    body.bodyType = RigidbodyType2D::Kinematic;
    body.SetVelocity({0, 0});
    body.SetAngularVelocity(0);
    fruit.transform().SetPosition({0.05f, heights[i], 0});
    ASSERT_TRUE(RunUntil([&] { return !knife().clicked && !gm().ringChanging; }, 120));
    Frames(2);
    lives().ResetLife();
    Tap();
    Frames(40);
    EXPECT_EQ(fruit.transform().childCount(), 0) << "the fruit at y = " << heights[i] << " was not cut";
    fruit.transform().SetPosition({2.5f, 4.5f, 0});  // out of the way of the next throws
  }
}

TEST_F(FruitScenario, ABombExplodesAtHalfScaleTakesItsChildrenAndTheKnifesCut) {
  // The waiting knife touches a bomb, then a fruit: the bomb explodes, the fruit is not cut.
  StartPlayWithRing();
  GameObject* bomb = runtime().scene().Instantiate(Modules::listBooms[0], {2, 0, 0}, {0, 0, 0});
  Frames(1);
  ASSERT_GT(bomb->transform().childCount(), 0);
  KnifeScript& blade = knife();
  Strike(blade, *bomb);
  GameObject* blast = runtime().scene().Find("Explosion");
  ASSERT_NE(blast, nullptr);
  EXPECT_EQ(blast->transform().localScale(), (Vec3{0.5f, 0.5f, 0.5f}));
  EXPECT_FALSE(blade.canSlash);
  Frames(1);
  EXPECT_EQ(bomb->transform().childCount(), 0);
  FruitBlastScript& fruit = *Fruits().front();
  Strike(blade, fruit.gameObject());
  EXPECT_EQ(blade.FruitsDes, 0);
  EXPECT_EQ(fruit.transform().childCount(), FruitBlastScript::kFruitChildren);
  EXPECT_EQ(gm().ScoreCount, 0);
  EXPECT_TRUE(RunUntil([&] { return runtime().scene().Find("Explosion") == nullptr; }, 200)) << "gone after 3 s";
  EXPECT_GE(Seconds(), 3.0f);
}

TEST_F(FruitScenario, ATouchCutsFullyOrChangesNothing) {
  // Mended: a blocked knife, a knife that hit a bomb and a second touch of a cut fruit change nothing.
  StartPlayWithRing();
  auto fruits = Fruits();
  ASSERT_GE(fruits.size(), 2u);
  KnifeScript& blade = knife();
  GameObject& first = fruits[0]->gameObject();
  blade.cantPlay = true;
  Strike(blade, first);
  EXPECT_EQ(first.transform().childCount(), FruitBlastScript::kFruitChildren);
  EXPECT_TRUE(first.GetComponent<Collider2D>()->enabled()) << "no fade without a cut";
  EXPECT_EQ(blade.FruitsDes, 0);

  blade.cantPlay = false;
  Strike(blade, first);
  EXPECT_EQ(blade.FruitsDes, 1);
  Frames(1);
  first.GetComponent<Collider2D>()->SetEnabled(true);  // as if a contact still came
  Strike(blade, first);
  EXPECT_EQ(blade.FruitsDes, 1) << "a fruit without its children takes no second cut";
  EXPECT_EQ(gm().ScoreCount, 1);
}

TEST_F(FruitScenario, FruitsSpinAtAConstantSpeedOrFollowTheirCurve) {
  // Over many rings: fruits without curves spin at a whole speed in [-99, 100]; with curves, half follow them.
  StartPlayWithRing();
  int withCurves = 0, curveMode = 0;
  for (int ring = 0; ring < 30; ++ring) {
    for (FruitBlastScript* fruit : Targets()) {
      if (!fruit->animationCurves.empty()) ++withCurves;
      if (fruit->useCurves) {
        ++curveMode;
        EXPECT_EQ(fruit->typeSpin, 1);
        continue;
      }
      const float speed = fruit->hinge->motor.motorSpeed;
      EXPECT_GE(speed, -99);
      EXPECT_LE(speed, 100);
      EXPECT_EQ(speed, std::round(speed));
    }
    mixer().InsFruitCon();
    RunUntil([&] { return Modules::TotalFruit > 0 && !Targets().empty() && Targets().front()->gm; }, 120);
  }
  ASSERT_GT(withCurves, 20);
  EXPECT_NEAR(static_cast<double>(curveMode) / withCurves, 0.5, 0.15);
}

TEST_F(FruitScenario, EveryRingHoldsAFruitEvenWhenEverySlotMayHoldABomb) {
  // Mended: two slots that both may hold a bomb, built 300 times: the last one places a fruit when the first drew a bomb.
  Start();
  Frames(2);
  int firstSlotBombs = 0;
  for (int i = 0; i < 300; ++i) {
    Modules::TotalFruit = 0;
    GameObject& ring = MakeBombyRing(2);
    Frames(1);
    ASSERT_GE(Modules::TotalFruit, 1) << "ring " << i;
    EXPECT_EQ(CountTagged(ring, "Fruits"), Modules::TotalFruit);
    if (ring.transform().GetChild(0)->childCount() > 0 && ring.transform().GetChild(0)->GetChild(0)->gameObject().tag == "Boom")
      ++firstSlotBombs;
    runtime().scene().Destroy(ring);
    Frames(1);
  }
  EXPECT_GT(firstSlotBombs, 20) << "the rule was exercised";
}

TEST_F(FruitScenario, BombSlotsPlaceFruitsWhileEveryBombKindIsLocked) {
  // Mended: both bomb kinds locked at level 1: slots that draw a bomb place a fruit instead, and the draw ends.
  Start();
  Frames(2);
  Modules::listIndexBooms = {IndexLevelFruits(0, 50, {}), IndexLevelFruits(1, 50, {})};
  Modules::TotalFruit = 0;
  GameObject& ring = MakeBombyRing(8);
  Frames(1);
  EXPECT_EQ(CountTagged(ring, "Boom") + CountTagged(ring, "BoomGold"), 0);
  EXPECT_EQ(Modules::TotalFruit, 8);
}

TEST_F(FruitScenario, NoSlotWithoutHaveBoomHoldsABombAndLockedKindsWaitForTheirLevel) {
  // Many rings at level 1: slots without haveBoom hold fruits, and no fruit kind locked above level 1 appears.
  Start();
  Frames(2);
  Tap();
  Frames(3);
  for (int ring = 0; ring < 40; ++ring) {
    mixer().InsFruitCon();
    Frames(3);
    for (RandomFruits* slot : Ring().GetComponentsInChildren<RandomFruits>(true)) {
      if (slot->transform().childCount() == 0) continue;  // a toss slot not yet shown
      const std::string& tag = slot->transform().GetChild(0)->gameObject().tag;
      if (!slot->haveBoom) {
        EXPECT_EQ(tag, "Fruits");
      }
      if (tag == "Fruits") {
        EXPECT_LE(slot->indexFruits, 3) << "kinds 4 and up come from level 3 on";
      }
      EXPECT_NE(tag, "BoomGold") << "the gold bomb comes from level 6 on";
    }
  }
}

}  // namespace
}  // namespace orchard
