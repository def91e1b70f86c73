// What enabling, disabling and deactivation do to an animator's state and parameters.

#include "platform/anim/tests/anim_fixture.hpp"

namespace orchard::anim_test {
namespace {

using ::testing::ElementsAre;

// One way to switch an animator off and the matching way back on, so a single test body covers
// both. The captureless lambdas below convert to these plain function pointers.
struct SwitchOff {
  const char* how;
  void (*off)(Animator&);
  void (*on)(Animator&);
};
// Found by GoogleTest through argument-dependent lookup, so a failure prints the name, not the
// struct's raw bytes.
void PrintTo(const SwitchOff& c, std::ostream* out) { *out << c.how; }

class Deactivation : public AnimTest, public ::testing::WithParamInterface<SwitchOff> {};

TEST_P(Deactivation, StopsPlayingKeepsParametersAndRestartsTheDefaultStateOnReactivation) {
  // vanish.json: Playable defaults to 3; Vanish (default) and Other, which marks 0/25/50/100.
  Animator& animator = MakeAnimator("controllers/vanish.json");
  Frame();
  animator.Play("Other");
  // Differs from the default 3, so a reset to defaults would show in the checks below.
  animator.SetInteger("Playable", 1);
  // Frame 2 is the first to show Other, at time 0, hence "2 Mark 0"; frame 11 has reached 9/60 =
  // 0.15 s.
  Frames(10);
  GetParam().off(animator);
  EXPECT_EQ(animator.GetCurrentStateName(), "Other") << "the state reads as it was while switched off";
  Frames(60);
  EXPECT_THAT(calls.lines, ElementsAre("2 Mark 0")) << "nothing plays while switched off";
  EXPECT_EQ(animator.GetInteger("Playable"), 1);

  // The default state is expected at once, before another frame runs.
  GetParam().on(animator);
  EXPECT_EQ(animator.GetCurrentStateName(), "Vanish");
  EXPECT_EQ(animator.GetNormalizedTime(), 0);
  EXPECT_EQ(animator.GetInteger("Playable"), 1) << "parameters are kept";
  Frame();
  EXPECT_THAT(calls.lines, ElementsAre("2 Mark 0"));
}

// The last argument turns `how` into the test name's suffix, so it must be unique and hold only
// characters valid in a test name.
INSTANTIATE_TEST_SUITE_P(
    ObjectOrComponent, Deactivation,
    ::testing::Values(SwitchOff{"object", [](Animator& a) { a.gameObject().SetActive(false); },
                                [](Animator& a) { a.gameObject().SetActive(true); }},
                      SwitchOff{"component", [](Animator& a) { a.SetEnabled(false); },
                                [](Animator& a) { a.SetEnabled(true); }}),
    [](const ::testing::TestParamInfo<SwitchOff>& info) { return std::string(info.param.how); });

using Activation = AnimTest;

TEST_F(Activation, AClipThatHidesItsOwnObjectStartsAgainWhenTheObjectIsShown) {
  // Vanish keeps its object active until 0.5 s, then hides it.
  Animator& animator = MakeAnimator("controllers/vanish.json");
  // Frame k shows (k - 1) / 60 s, so frame 31 is the first at 0.5 s.
  Frames(31);
  EXPECT_FALSE(animator.gameObject().activeSelf());
  animator.gameObject().SetActive(true);
  // The 30th frame after showing is at 29/60 s, just short of the hiding key, and the next reaches
  // it. Resuming at 0.5 s instead of restarting would hide the object sooner.
  Frames(30);
  EXPECT_TRUE(animator.gameObject().activeSelf());
  Frame();
  EXPECT_FALSE(animator.gameObject().activeSelf());
}

TEST_F(Activation, ParametersAnswerBeforeTheAnimatorWasEverActive) {
  GameObject* object = runtime.scene().CreateObject("Slot");
  // Deactivated before the animator is added, so parameters are read and set while no state has
  // been entered; the state name is empty until activation.
  object->SetActive(false);
  Animator* animator = object->AddComponent<Animator>();
  animator->controller = runtime.assets().Load<AnimatorController>("controllers/vanish.json");
  EXPECT_EQ(animator->GetInteger("Playable"), 3);
  animator->SetInteger("Playable", 4);
  EXPECT_EQ(animator->GetCurrentStateName(), "");
  object->SetActive(true);
  EXPECT_EQ(animator->GetCurrentStateName(), "Vanish");
  EXPECT_EQ(animator->GetInteger("Playable"), 4);
}

// Covers an unknown name and a kind mismatch in both directions. ElementsAre also fails on extra
// or reordered log lines.
TEST_F(Activation, WrongParameterNamesAndKindsAreLoggedAndChangeNothing) {
  Animator& animator = MakeAnimator("controllers/vanish.json", "Main Camera");
  animator.SetInteger("Playabel", 1);
  animator.SetInteger("Flash", 1);
  animator.SetTrigger("Playable");
  EXPECT_EQ(animator.GetInteger("Playable"), 3);
  EXPECT_THAT(log.lines, ElementsAre("Main Camera: Animator.SetInteger: no parameter \"Playabel\"",
                                     "Main Camera: Animator.SetInteger: \"Flash\" is a trigger; nothing changed",
                                     "Main Camera: Animator.SetTrigger: \"Playable\" is an integer; nothing changed"));
}

// Skips MakeAnimator, which assigns the controller before activation. Here frame 1 passes without
// one, and frame 2 shows the start state at time 0, so its first event still fires.
TEST_F(Activation, AControllerAssignedAtRunTimeStartsAtTheNextStep) {
  GameObject* object = runtime.scene().CreateObject("Box");
  object->AddComponent<Receiver>();
  Animator* animator = object->AddComponent<Animator>();
  Frame();
  animator->controller = runtime.assets().Load<AnimatorController>("controllers/timeline.json");
  Frame();
  EXPECT_EQ(animator->GetCurrentStateName(), "Run");
  EXPECT_THAT(calls.lines, ElementsAre("2 Mark 0"));
}

}  // namespace
}  // namespace orchard::anim_test
