// Transitions: integer conditions, triggers used up once, exit times, any-state transitions.

#include "platform/anim/tests/anim_fixture.hpp"

namespace orchard::anim_test {
namespace {

struct ConditionCase {
  int32_t playable;
  const char* state;  // where Idle goes in the frame the parameter is set
};
void PrintTo(const ConditionCase& c, std::ostream* out) { *out << "Playable_" << c.playable << "_to_" << c.state; }

class IntegerConditions : public AnimTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(IntegerConditions, LeaveIdleForTheStateWhoseTestsAllHold) {
  Animator& animator = MakeAnimator("controllers/conditions.json");
  Frames(3);
  animator.SetInteger("Playable", GetParam().playable);
  EXPECT_EQ(animator.GetInteger("Playable"), GetParam().playable);
  EXPECT_EQ(animator.GetCurrentStateName(), "Idle") << "a parameter acts at the animation step, not inside SetInteger";
  Frame();
  EXPECT_EQ(animator.GetCurrentStateName(), GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(EqualsNotEqualsGreaterLess, IntegerConditions,
                         ::testing::Values(ConditionCase{0, "Idle"}, ConditionCase{1, "Play"}, ConditionCase{2, "Middle"},
                                           ConditionCase{4, "Middle"}, ConditionCase{5, "Idle"},
                                           ConditionCase{6, "High"}, ConditionCase{-1, "Low"}));

using Transitions = AnimTest;

// Sets "Playable" to 1 in its update, as the knife does at the first tap.
class TapSetter : public Component {
 public:
  Animator* camera = nullptr;
  void Update() override { camera->SetInteger("Playable", 1); }
};

TEST_F(Transitions, ParameterSetInAnUpdateActsInTheSameFrame) {
  Animator& animator = MakeAnimator("controllers/conditions.json");
  Frame();
  runtime.registry().add<TapSetter>("TapSetter");
  runtime.scene().CreateObject("Knife")->AddComponent<TapSetter>()->camera = &animator;
  Frame();  // the setter's first update
  EXPECT_EQ(animator.GetCurrentStateName(), "Play");
}

TEST_F(Transitions, TriggerIsUsedUpByOneTransitionHoweverOftenItWasSet) {
  Animator& animator = MakeAnimator("controllers/hits.json");
  Frame();
  animator.SetTrigger("FruitHit");
  animator.SetTrigger("FruitHit");
  Frame();  // frame 2: Idle -> Hit, whose entry event pings
  EXPECT_EQ(animator.GetCurrentStateName(), "Hit");
  Frames(20);  // Hit lasts 0.1 s (6 frames), then goes back to Idle by its exit time
  EXPECT_EQ(animator.GetCurrentStateName(), "Idle");
  EXPECT_THAT(calls.lines, ::testing::ElementsAre("2 Ping"));
}

TEST_F(Transitions, TriggerSetDuringTheStateItLeadsToWaitsAndResetTriggerDropsIt) {
  Animator& animator = MakeAnimator("controllers/hits.json");
  Frame();
  animator.SetTrigger("FruitHit");
  Frame();  // 2: into Hit
  animator.SetTrigger("FruitHit");
  Frame();  // 3: an any-state transition does not restart its own state without toSelf; the trigger waits
  EXPECT_EQ(animator.GetCurrentStateName(), "Hit");
  Frames(16);  // Hit reaches its exit time at frame 8 (Idle); at frame 9 the waiting trigger leads to Hit again
  EXPECT_THAT(calls.lines, ::testing::ElementsAre("2 Ping", "9 Ping"));

  animator.SetTrigger("FruitHit");
  animator.ResetTrigger("FruitHit");
  Frames(10);
  EXPECT_THAT(calls.lines, ::testing::ElementsAre("2 Ping", "9 Ping"));
}

TEST_F(Transitions, AnyStateTransitionWithToSelfRestartsItsState) {
  Animator& animator = MakeAnimator("controllers/hits.json");
  Frame();
  animator.SetTrigger("Again");
  Frame();
  Frames(2);
  animator.SetTrigger("Again");
  Frame();
  EXPECT_EQ(animator.GetCurrentStateName(), "Hit");
  EXPECT_EQ(animator.GetNormalizedTime(), 0);
  EXPECT_THAT(calls.lines, ::testing::ElementsAre("2 Ping", "5 Ping"));
}

TEST_F(Transitions, ExitTimeLeavesOnTheFrameThatReachesIt) {
  // ManiMenuIntro is 0.5 s long (30 frames) and leaves for Menu at its end.
  Animator& animator = MakeAnimator("controllers/menu.json", "Main Camera");
  Frames(30);
  EXPECT_TRUE(animator.IsInState("ManiMenuIntro"));
  EXPECT_FLOAT_EQ(animator.GetNormalizedTime(), 29.0f / 30.0f);
  Frame();  // frame 31: 30 frames after the entry at frame 1
  EXPECT_TRUE(animator.IsInState("Menu"));
}

struct ExitCase {
  int setAtFrame;  // Playable = 1 after this frame
  int frameAfter;  // the frame looked at
  const char* state;
};
void PrintTo(const ExitCase& c, std::ostream* out) {
  *out << "set_after_" << c.setAtFrame << "_at_" << c.frameAfter << "_" << c.state;
}

class ExitTimeAndCondition : public AnimTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitTimeAndCondition, BothMustHoldAndTheExitTimeCountsLoops) {
  // Menu (entered at frame 31) loops a 0.5 s clip; its way to Playing opens after 2.5 passes (75
  // frames, at frame 106) and needs Playable = 1.
  Animator& animator = MakeAnimator("controllers/menu.json", "Main Camera");
  Frames(GetParam().setAtFrame);
  animator.SetInteger("Playable", 1);
  Frames(GetParam().frameAfter - GetParam().setAtFrame);
  EXPECT_EQ(animator.GetCurrentStateName(), GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(AtAndOnePastTheLimits, ExitTimeAndCondition,
                         ::testing::Values(ExitCase{31, 105, "Menu"}, ExitCase{31, 106, "Playing"},
                                           ExitCase{20, 105, "Menu"}, ExitCase{20, 106, "Playing"},
                                           ExitCase{200, 201, "Playing"}, ExitCase{200, 200, "Menu"}));

}  // namespace
}  // namespace orchard::anim_test
