// Routines: waits, ending with their object, skipping on inactive objects, failing alone.

#include "platform/core/tests/runtime_fixture.hpp"

namespace orchard::core_test {
namespace {

using ::testing::ElementsAre;

// A component whose routines write their steps into the journal.
class Walker : public Recorder {
 public:
  // StartCoroutine runs this up to the first co_await, so "begin" is written before any frame has
  // run.
  Routine Waits() {
    note("begin");
    // At 60 fps half a second is 30 frames, so a start in frame 0 resumes in frame 30.
    co_await WaitForSeconds{0.5f};
    note("after seconds");
    co_await NextFrame{};
    note("after frame");
    // The condition reads the member through `this`; once the test sets `ready` after frame 40,
    // the next frame finds it true.
    co_await WaitUntil{[this] { return ready; }};
    note("after until");
  }
  Routine EveryFrame() {
    // The loop below never returns, so this local's destructor runs only when the suspended
    // routine itself is destroyed. That makes `farewells` a count of routines torn down.
    struct Farewell {
      Walker* self;
      ~Farewell() { self->farewells++; }
    } farewell{this};
    for (;;) {
      note("tick");
      co_await NextFrame{};
    }
  }
  // The throw comes after a wait, so it happens when a later frame resumes the routine and not
  // inside StartCoroutine.
  Routine FailsOnSecondStep() {
    note("first");
    co_await NextFrame{};
    throw std::runtime_error("bad step");
  }
  bool ready = false;
  int farewells = 0;
};

class Routines : public RuntimeTest {
 protected:
  Routines() { runtime.registry().add<Walker>("Walker"); }
  Walker& MakeWalker(const std::string& name) {
    return *runtime.scene().CreateObject(name)->AddComponent<Walker>();
  }
};

TEST_F(Routines, WaitsForSecondsThenAFrameThenACondition) {
  Walker& walker = MakeWalker("W");
  walker.StartCoroutine(walker.Waits());
  Frames(40);
  walker.ready = true;
  Frames(2);
  EXPECT_THAT(journal.With("W.after"), ElementsAre("30 W.after seconds", "31 W.after frame", "41 W.after until"));
  EXPECT_THAT(journal.With("W.begin"), ElementsAre("0 W.begin")) << "the first step runs inside StartCoroutine";
  EXPECT_EQ(runtime.routines().runningCount(), 0u);
}

TEST_F(Routines, EndAtTheNextWaitOnceTheObjectIsDeactivatedAndStayEnded) {
  Walker& walker = MakeWalker("W");
  walker.StartCoroutine(walker.EveryFrame());
  Frames(3);
  walker.gameObject().SetActive(false);
  EXPECT_EQ(walker.farewells, 1) << "the routine frame is gone, its locals destroyed";
  Frames(2);
  walker.gameObject().SetActive(true);
  Frames(2);
  // Tick 0 comes from StartCoroutine and 1 to 3 from the frames before the deactivation. Frames 6
  // and 7 run with the object active again and add none.
  EXPECT_THAT(FramesOf("W.tick"), ElementsAre(0, 1, 2, 3));
}

TEST_F(Routines, DisablingTheComponentAloneDoesNotEndThem) {
  Walker& walker = MakeWalker("W");
  walker.StartCoroutine(walker.EveryFrame());
  walker.SetEnabled(false);
  Frames(2);
  EXPECT_THAT(FramesOf("W.tick"), ElementsAre(0, 1, 2));
}

TEST_F(Routines, EndWithTheObjectAndWhenStopped) {
  Walker& doomed = MakeWalker("Doomed");
  doomed.StartCoroutine(doomed.EveryFrame());
  Walker& stopped = MakeWalker("Stopped");
  RoutineId id = stopped.StartCoroutine(stopped.EveryFrame());
  Frames(1);
  runtime.scene().Destroy(doomed.gameObject().ref());
  stopped.StopCoroutine(id);
  Frames(3);
  EXPECT_THAT(FramesOf("Doomed.tick"), ElementsAre(0, 1));
  EXPECT_THAT(FramesOf("Stopped.tick"), ElementsAre(0, 1));
  // Only `stopped` can be asked here: `doomed` went away with its object, so that reference must
  // not be read any more.
  EXPECT_EQ(stopped.farewells, 1);
}

TEST_F(Routines, StartingOneOnAnInactiveObjectIsLoggedAndSkipped) {
  Walker& walker = MakeWalker("Sleeper");
  walker.gameObject().SetActive(false);
  // An id of 0 means that no routine was started.
  EXPECT_EQ(walker.StartCoroutine(walker.EveryFrame()), 0u);
  EXPECT_TRUE(journal.With("tick").empty());
  EXPECT_TRUE(trace.HasLogContaining("Sleeper: Walker.StartCoroutine: the object is inactive"));
}

TEST_F(Routines, AnExceptionEndsOnlyThatRoutine) {
  Walker& walker = MakeWalker("W");
  walker.StartCoroutine(walker.FailsOnSecondStep());
  walker.StartCoroutine(walker.EveryFrame());
  Frames(3);
  EXPECT_TRUE(trace.HasLogContaining("W: Walker.routine: bad step"));
  EXPECT_THAT(FramesOf("W.tick"), ElementsAre(0, 1, 2, 3));
  // The routine left is EveryFrame; the failed one no longer counts as running.
  EXPECT_EQ(runtime.routines().runningCount(), 1u);
}

}  // namespace
}  // namespace orchard::core_test
