// Timed invocations by method name: exact frames at 60 fps, repeats, cancelling, and their lifetime.

#include "platform/core/tests/runtime_fixture.hpp"

namespace orchard::core_test {
namespace {

using ::testing::ElementsAre;

using Invocation = RuntimeTest;

// One row of the delay table: the expected frame is the delay times 60, rounded up, and at least
// 1.
struct DelayCase {
  float delay;
  int frame;  // first frame the call runs on, scheduled before frame 1 (time 0)
};

class InvocationDelay : public RuntimeTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(InvocationDelay, FallsOnTheFirstFrameAtOrAfterTheDelay) {
  Make("Knife").Invoke("Ping", GetParam().delay);
  Frames(100);
  EXPECT_THAT(FramesOf("Ping"), ElementsAre(GetParam().frame));
}

// Whole multiples land exactly: 0.2 s is frame 12, although 0.2f is slightly more than 0.2, so the
// comparison must forgive rounding. 0.02 s falls between frames 1 and 2 and goes to 2. Zero and
// negative delays run on the first frame.
INSTANTIATE_TEST_SUITE_P(AtSixtyFramesASecond, InvocationDelay,
                         ::testing::Values(DelayCase{0.2f, 12}, DelayCase{0.5f, 30}, DelayCase{0.8f, 48},
                                           DelayCase{1.5f, 90}, DelayCase{0.02f, 2}, DelayCase{1.0f / 60, 1},
                                           DelayCase{0.0f, 1}, DelayCase{-1.0f, 1}));

TEST_F(Invocation, CountsFromTheFrameThatSchedulesIt) {
  Recorder& knife = Make("Knife");
  knife.onUpdate = [](Recorder& self) {
    // The delay counts from the time of frame 5, so 12 frames later gives frame 17.
    if (self.runtime().time().frameCount() == 5) self.Invoke("Ping", 0.2f);
  };
  Frames(30);
  EXPECT_THAT(FramesOf("Ping"), ElementsAre(17));
}

TEST_F(Invocation, ZeroDelayNeverRunsInsideTheSchedulingCallAndFromInsideACallWaitsAFrame) {
  Recorder& knife = Make("Knife");
  knife.onUpdate = [](Recorder& self) {
    if (self.runtime().time().frameCount() == 3) {
      // Timed calls of frame 3 have already run when Update gets here, so even a zero delay waits
      // for frame 4. The journal check right after shows that Invoke does not call the method
      // itself.
      self.Invoke("Again", 0);
      EXPECT_TRUE(self.runtime().services().get<Journal>()->With("Again").empty());
    }
  };
  Frames(16);
  // Again reschedules itself 0.1 s (6 frames) later each time: no drift on the frame grid.
  EXPECT_THAT(FramesOf("Again"), ElementsAre(4, 10, 16));
}

TEST_F(Invocation, TwoSchedulesOfOneNameAreTwoCallsAndCancelRemovesBoth) {
  Recorder& knife = Make("Knife");
  knife.Invoke("Ping", 0.1f);
  // A second schedule of the same name does not replace the first; they run on frames 6 and 12.
  knife.Invoke("Ping", 0.2f);
  Frames(20);
  EXPECT_THAT(FramesOf("Ping"), ElementsAre(6, 12));

  knife.Invoke("Ping", 0.1f);
  knife.Invoke("Ping", 0.2f);
  EXPECT_TRUE(knife.IsInvoking("Ping"));
  knife.CancelInvoke("Ping");
  EXPECT_FALSE(knife.IsInvoking("Ping"));
  Frames(20);
  // The two calls counted here are those of the first half. The 20 frames just run would have
  // covered both cancelled ones.
  EXPECT_EQ(FramesOf("Ping").size(), 2u);
}

TEST_F(Invocation, CancelAllLeavesOtherComponentsAlone) {
  Recorder& a = Make("A");
  Recorder& b = Make("B");
  a.Invoke("Ping", 0.1f);
  a.InvokeRepeating("Say", 0.1f, 0.1f);  // takes a text: refused at scheduling, logged
  b.Invoke("Ping", 0.1f);
  // Cancels everything on this component only. The Ping of B has the same name and due time and
  // must still run.
  a.CancelInvoke();
  EXPECT_FALSE(a.IsInvoking());
  Frames(10);
  EXPECT_THAT(Events("Ping"), ElementsAre("B.Ping"));
  EXPECT_TRUE(trace.HasLogContaining("A: Recorder.InvokeRepeating: method \"Say\" takes an argument"));
}

TEST_F(Invocation, RepeatsFallOnFirstDelayPlusMultiplesOfTheInterval) {
  // 0.1 s is frame 6 and the interval is 12 frames, giving 18, 30, 42 and 54. The next would be
  // frame 66, past the 60 run here.
  Make("Timer").InvokeRepeating("Ping", 0.1f, 0.2f);
  Frames(60);
  EXPECT_THAT(FramesOf("Ping"), ElementsAre(6, 18, 30, 42, 54));
}

TEST_F(Invocation, ARepeatingCallCancelledFromInsideItselfDoesNotRepeat) {
  Recorder& timer = Make("Timer");
  // Falls on frame 6 and cancels itself there. Were the next repeat queued regardless of the
  // cancel, it would show on frame 12, well within the 30 frames.
  timer.InvokeRepeating("CancelSelf", 0.1f, 0.1f);
  Frames(30);
  EXPECT_THAT(FramesOf("CancelSelf"), ElementsAre(6));
  EXPECT_FALSE(timer.IsInvoking("CancelSelf"));
}

TEST_F(Invocation, ALongFrameRunsARepeatOnceAndDropsTheRepeatsItSpannedWithoutLeavingTheGrid) {
  Make("Timer").InvokeRepeating("Ping", 0.1f, 0.1f);
  Frames(6);                       // t = 0.1: first call
  runtime.RunFrame(0.35);          // t = 0.45: the repeats at 0.2, 0.3, 0.4 fall inside; one call
  Frames(3);                       // t = 0.5 on frame 10: the next grid point
  EXPECT_THAT(FramesOf("Ping"), ElementsAre(6, 7, 10));
}

TEST_F(Invocation, PendingCallsSurviveDeactivationAndDieWithTheObject) {
  // Timed calls do not depend on the active or enabled state: Hidden and Disabled both get theirs
  // on frame 6. Only destruction drops them.
  Recorder& hidden = Make("Hidden");
  hidden.Invoke("Ping", 0.1f);
  hidden.gameObject().SetActive(false);
  Recorder& disabled = Make("Disabled");
  disabled.Invoke("Ping", 0.1f);
  disabled.SetEnabled(false);
  Recorder& doomed = Make("Doomed");
  doomed.Invoke("Ping", 0.1f);
  // One single and one repeating call, so that both kinds are seen to be dropped with the object.
  doomed.InvokeRepeating("Ping", 0.1f, 0.1f);
  runtime.scene().Destroy(doomed.gameObject().ref());
  EXPECT_FALSE(doomed.IsInvoking()) << "dropped at once, not only at the end of the frame";
  Frames(20);
  EXPECT_THAT(Events("Ping"), ElementsAre("Hidden.Ping", "Disabled.Ping"));
}

TEST_F(Invocation, ACallOnAChildDiesWhenTheParentIsDestroyed) {
  GameObject* ring = runtime.scene().CreateObject("Ring");
  // Due on frame 30. The parent goes at the end of frame 3, and the run continues to frame 42,
  // past the due time.
  Make("Fruit", &ring->transform()).Invoke("Ping", 0.5f);
  Frames(2);
  runtime.scene().Destroy(ring->ref());
  Frames(40);
  EXPECT_TRUE(Events("Ping").empty());
  // The entry is removed from the queue, not just skipped when it comes due.
  EXPECT_EQ(runtime.invocations().pendingCount(), 0u);
}

TEST_F(Invocation, AnUnknownNameIsLoggedWithTheObjectPath) {
  GameObject* canvas = runtime.scene().CreateObject("Canvas");
  // The name is checked while scheduling: the log line is there before any frame runs, and nothing
  // is queued.
  Make("Knife", &canvas->transform()).Invoke("Instt", 0.2f);
  EXPECT_TRUE(trace.HasLogContaining("Canvas/Knife: Recorder.Invoke: no method \"Instt\""));
  EXPECT_EQ(runtime.invocations().pendingCount(), 0u);
}

TEST_F(Invocation, CallsDueInOnePhaseRunInDueOrderThenSchedulingOrder) {
  Recorder& a = Make("A");
  Recorder& b = Make("B");
  // B schedules first although A was created first, so the B.Ping before A.Ping below shows that
  // ties follow scheduling order. Again is scheduled last but due at 0.05 s, and so comes first of
  // the three.
  b.Invoke("Ping", 0.1f);
  a.Invoke("Ping", 0.1f);
  a.Invoke("Again", 0.05f);
  runtime.RunFrame(0.2);  // all three fall due in this one phase
  // The dot matches all journal lines. Again appears once, so the new call it schedules for itself
  // waits for a later frame even in a step this long.
  EXPECT_THAT(Events("."), ElementsAre("A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "A.Again", "B.Ping",
                                       "A.Ping", "A.Start", "B.Start"));
}

}  // namespace
}  // namespace orchard::core_test
