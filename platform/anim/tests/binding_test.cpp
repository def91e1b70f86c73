// Bindings: reflected component fields of every animatable kind, transform axes and active flags on a
// scene loaded from a file, curves that cannot be bound, and the cross-fade of two states.

#include "platform/anim/tests/anim_fixture.hpp"

namespace orchard::anim_test {
namespace {

class Bindings : public AnimTest {
 protected:
  // Loads the lamp scene (an animator on "Lamp Post", a Glow on its child "Lamp", a grandchild "Spark").
  void SetUp() override {
    runtime.LoadSceneNow("scenes/lamp.json");
    post = runtime.scene().Find("Lamp Post");
    ASSERT_NE(post, nullptr);
    animator = post->GetComponent<Animator>();
    glow = post->transform().Find("Lamp")->gameObject().GetComponent<Glow>();
    spark = &post->transform().Find("Lamp/Spark")->gameObject();
  }

  GameObject* post = nullptr;
  Animator* animator = nullptr;
  Glow* glow = nullptr;
  GameObject* spark = nullptr;
};

TEST_F(Bindings, WriteReflectedFieldsOfEveryKindThroughTheirCurves) {
  Frame();  // shows 0 s
  EXPECT_FLOAT_EQ(glow->intensity, 0);
  EXPECT_FLOAT_EQ(glow->tint.a, 1);
  EXPECT_FALSE(glow->lit);
  EXPECT_EQ(glow->level, 1);
  EXPECT_EQ(glow->badge->name, "badges/plain");
  Frames(15);  // 0.25 s
  EXPECT_FLOAT_EQ(glow->intensity, 0.5f);
  EXPECT_FLOAT_EQ(glow->tint.a, 0.5f);
  EXPECT_FLOAT_EQ(glow->tint.g, 1) << "a step curve holds its key";
  EXPECT_FLOAT_EQ(glow->tint.r, 1) << "channels without a curve are left alone";
  EXPECT_FLOAT_EQ(glow->offset.y, -1);
  EXPECT_FALSE(glow->lit);
  EXPECT_EQ(glow->level, 1) << "integers change in steps";
  Frames(15);  // 0.5 s
  EXPECT_FLOAT_EQ(glow->tint.g, 0.25f);
  EXPECT_TRUE(glow->lit);
  EXPECT_EQ(glow->level, 2);
  EXPECT_EQ(glow->badge->name, "badges/gold");
  EXPECT_EQ(glow->label, "lamp");
}

TEST_F(Bindings, AnimateTheTransformAxesOfTheAnimatorsOwnObject) {
  Frames(16);  // 0.25 s
  EXPECT_FLOAT_EQ(post->transform().localPosition().y, 1.5f);
  EXPECT_FLOAT_EQ(post->transform().localPosition().x, 0) << "an axis without a curve is left alone";
  EXPECT_FLOAT_EQ(post->transform().localScale().x, 1.5f);
  EXPECT_GT(post->transform().localEulerAngles().z, 0);
  EXPECT_LT(post->transform().localEulerAngles().z, 22.5f) << "a smooth curve eases in";
  Frames(45);  // 1 s, the end: a clip that does not loop holds its last pose
  Frames(30);
  EXPECT_FLOAT_EQ(post->transform().localPosition().y, 3);
  EXPECT_FLOAT_EQ(post->transform().localEulerAngles().z, 90);
  EXPECT_FLOAT_EQ(post->transform().localScale().x, 1);
}

TEST_F(Bindings, ActiveFlagKeysShowAndHideAnObject) {
  struct Frame_ {
    int frames;  // run this many more frames, then look
    bool active;
  };
  // Keys: hidden from 0, shown at 0.5 s (frame 31), hidden again at 0.75 s (frame 46).
  for (Frame_ step : {Frame_{1, false}, Frame_{29, false}, Frame_{1, true}, Frame_{14, true}, Frame_{1, false},
                      Frame_{30, false}}) {
    Frames(step.frames);
    EXPECT_EQ(spark->activeSelf(), step.active) << "at frame " << runtime.time().frameCount();
  }
}

TEST_F(Bindings, CurvesThatCannotBeBoundAreLoggedOnceAtEntryAndTheRestPlay) {
  Frames(3);
  EXPECT_TRUE(log.Has("Lamp Post: animation \"clips/lamp.json\": curve \"Missing:position.x\" left out: no object "
                      "\"Missing\" below the animator"));
  EXPECT_TRUE(log.Has("curve \"Lamp:Glow.nothing\" left out: Glow has no field \"nothing\""));
  EXPECT_TRUE(log.Has("curve \"Lamp:Glow.label\" left out: Glow.label cannot be animated"));
  EXPECT_EQ(log.lines.size(), 3u) << "resolved once per state entry, not per frame";
  EXPECT_FLOAT_EQ(glow->intensity, 2.0f / 60.0f * 2.0f);
}

TEST_F(Bindings, CrossFadeBlendsFromTheSourceAndReadsAsTheDestinationFromItsStart) {
  // Dim holds intensity 0 and level 1, Lit 10 and 7; Dim -> Lit fades over 0.5 s when Bright is 1.
  animator->Play("Dim");
  Frame();
  animator->SetInteger("Bright", 1);
  Frame();
  EXPECT_TRUE(animator->IsInState("Lit"));
  EXPECT_TRUE(animator->IsInTransition());
  EXPECT_FLOAT_EQ(animator->GetNormalizedTime(), 0);
  EXPECT_FLOAT_EQ(glow->intensity, 0);
  EXPECT_EQ(glow->level, 7) << "stepped values take the destination's at once";
  Frames(15);
  EXPECT_FLOAT_EQ(glow->intensity, 5);
  Frames(15);
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_FLOAT_EQ(glow->intensity, 10);
}

TEST_F(Bindings, ACloneBindsToItsOwnObjects) {
  GameObject* copy = runtime.scene().Instantiate(ObjectRef(post), Vec3{5, 0, 0}, Vec3{});
  Glow* copyGlow = copy->transform().Find("Lamp")->gameObject().GetComponent<Glow>();
  Frames(16);
  EXPECT_FLOAT_EQ(copyGlow->intensity, 0.5f);
  EXPECT_FLOAT_EQ(glow->intensity, 0.5f);
  EXPECT_EQ(copy->GetComponent<Animator>()->GetCurrentStateName(), "Glow");
}

}  // namespace
}  // namespace orchard::anim_test
