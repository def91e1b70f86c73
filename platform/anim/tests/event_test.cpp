// Animation events: frame-exact times at 60 fps, long frames, loops, the call and its argument, and
// what is logged when a call cannot be made.

#include "platform/anim/tests/anim_fixture.hpp"

namespace orchard::anim_test {
namespace {

using ::testing::ElementsAre;

using Events = AnimTest;

TEST_F(Events, FireOnTheFrameThatReachesTheirTimeAtSixtyFramesASecond) {
  // The state starts at frame 1 (time 0); frame k shows (k - 1) / 60 s.
  MakeAnimator("controllers/timeline.json");
  Frames(120);
  EXPECT_THAT(calls.lines, ElementsAre("1 Mark 0", "16 Mark 25", "31 Mark 50", "61 Mark 100"));
}

// Notes its updates in the call log, to place the animation step in the frame.
class UpdateNoter : public Component {
 public:
  void Update() override {
    runtime().services().get<CallLog>()->lines.push_back(std::to_string(runtime().time().frameCount()) + " Update");
  }
};

TEST_F(Events, RunAfterTheFramesTimedInvocationsAndUpdates) {
  runtime.registry().add<UpdateNoter>("UpdateNoter");
  Animator& animator = MakeAnimator("controllers/timeline.json");
  animator.gameObject().AddComponent<UpdateNoter>();
  animator.GetComponent<Receiver>()->Invoke("Ping", 0);
  Frame();
  EXPECT_THAT(calls.lines, ElementsAre("1 Ping", "1 Update", "1 Mark 0"));
}

struct LongFrameCase {
  double frameSeconds;
  std::vector<std::string> calls;
};
void PrintTo(const LongFrameCase& c, std::ostream* out) { *out << "frames_of_" << c.frameSeconds << "_s"; }

class EventsInLongFrames : public AnimTest, public ::testing::WithParamInterface<LongFrameCase> {};

TEST_P(EventsInLongFrames, FireOncePerPassInTimeOrderEvenWhenAFrameJumpsOverSeveral) {
  MakeAnimator("controllers/timeline.json");
  Frames(6, GetParam().frameSeconds);
  EXPECT_EQ(calls.lines, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    NonLooping, EventsInLongFrames,
    ::testing::Values(LongFrameCase{0.4, {"1 Mark 0", "2 Mark 25", "3 Mark 50", "4 Mark 100"}},
                      LongFrameCase{0.25, {"1 Mark 0", "2 Mark 25", "3 Mark 50", "5 Mark 100"}},
                      LongFrameCase{5.0, {"1 Mark 0", "2 Mark 25", "2 Mark 50", "2 Mark 100"}}));

TEST_F(Events, LoopingClipFiresEveryEventOncePerLoop) {
  // Spin loops a 0.5 s clip with events at 0.1 s (10) and at its very end (50).
  MakeAnimator("controllers/cycle.json");
  Frames(121);  // 2 s
  EXPECT_THAT(calls.lines, ElementsAre("7 Mark 10", "31 Mark 50", "37 Mark 10", "61 Mark 50", "67 Mark 10",
                                       "91 Mark 50", "97 Mark 10", "121 Mark 50"));
}

TEST_F(Events, LongFrameOverSeveralLoopsFiresEachPassInOrder) {
  MakeAnimator("controllers/cycle.json");
  Frame();
  Frame(1.25);
  EXPECT_THAT(calls.lines, ElementsAre("2 Mark 10", "2 Mark 50", "2 Mark 10", "2 Mark 50", "2 Mark 10"));
  Frame(0.1);  // 1.35 s: nothing new until 1.6 s
  Frame(0.25);
  EXPECT_THAT(calls.lines, ElementsAre("2 Mark 10", "2 Mark 50", "2 Mark 10", "2 Mark 50", "2 Mark 10", "4 Mark 50",
                                       "4 Mark 10"));
}

TEST_F(Events, StateSpeedAndAnimatorSpeedScaleEventTimes) {
  Animator& animator = MakeAnimator("controllers/cycle.json");
  animator.Play("Fast");
  animator.speed = 0.5f;  // together: clip time runs at real time
  Frames(31);
  EXPECT_THAT(calls.lines, ElementsAre("7 Mark 10", "31 Mark 50"));
}

TEST_F(Events, CallEveryComponentWithTheMethodInItsFormAndLogWhatCannotBeCalled) {
  // At 0.1 s: Ping, Say("Coins"), Scale(2), Mark("not a number"), Throw, CoinDes (nobody has it).
  Animator& animator = MakeAnimator("controllers/calls.json", "Drink");
  Frames(7);
  EXPECT_THAT(calls.lines, ElementsAre("7 Ping", "7 Say Coins", "7 Scale 2.0"));
  EXPECT_TRUE(log.Has("Drink: animation \"clips/calls.json\" event \"Mark\" at 0.1 s: Receiver.Mark does not take "
                      "the event's argument; not called"));
  EXPECT_TRUE(log.Has("Drink: Receiver.Throw: boom"));
  EXPECT_TRUE(log.Has("Drink: animation \"clips/calls.json\" event \"CoinDes\" at 0.1 s: no component has this method"));
  EXPECT_TRUE(animator.isActiveAndEnabled());
}

TEST_F(Events, AnEventThatDeactivatesItsObjectEndsTheStep) {
  // Deactive at 0.2 s, Ping at 0.3 s: one long frame passes both, only the first runs.
  Animator& animator = MakeAnimator("controllers/calls.json");
  Frame();
  Frame(0.5);
  EXPECT_THAT(calls.lines, ElementsAre("2 Ping", "2 Say Coins", "2 Scale 2.0", "2 Deactive"));
  EXPECT_FALSE(animator.gameObject().activeSelf());
  Frames(10);
  EXPECT_EQ(calls.lines.size(), 4u);
}

// Plays Spin when the timeline marks 25.
class Switcher : public Component {
 public:
  static void Methods(MethodTable<Switcher>& m) { m.add("Mark", &Switcher::Mark); }
  void Mark(int32_t value) {
    if (value == 25) GetComponent<Animator>()->Play("Spin");
  }
};

TEST_F(Events, AnEventThatPlaysAnotherStateDropsTheRestOfTheOldStatesStep) {
  runtime.registry().add<Switcher>("Switcher");
  Animator& animator = MakeAnimator("controllers/switch.json");
  animator.gameObject().AddComponent<Switcher>();
  Frame();
  Frame(0.6);  // passes 25 (which switches) and 50 (dropped)
  EXPECT_THAT(calls.lines, ElementsAre("1 Mark 0", "2 Mark 25"));
  EXPECT_EQ(animator.GetCurrentStateName(), "Spin");
  Frames(7);  // Spin is first shown at frame 3 and marks 10 at 0.1 s
  EXPECT_THAT(calls.lines, ElementsAre("1 Mark 0", "2 Mark 25", "9 Mark 10"));
}

}  // namespace
}  // namespace orchard::anim_test
