// Errors inside callbacks end only that callback; host messages and calls by name.

#include "platform/core/tests/runtime_fixture.hpp"

namespace orchard::core_test {
namespace {

using ::testing::ElementsAre;

using CallbackErrors = RuntimeTest;
using Messages = RuntimeTest;

TEST_F(CallbackErrors, AThrowingUpdateIsLoggedWithThePathAndTheFrameGoesOn) {
  GameObject* canvas = runtime.scene().CreateObject("Canvas");
  // Broken is created before Healthy and so throws first in the frame; Healthy's updates then
  // prove that the pass continued.
  Make("Broken", &canvas->transform()).onUpdate = [](Recorder&) { throw std::runtime_error("update failed"); };
  Recorder& healthy = Make("Healthy");
  healthy.logUpdates = true;
  Frames(2);
  EXPECT_THAT(FramesOf("Healthy.Update"), ElementsAre(1, 2));
  int logged = 0;
  for (const TraceEvent& event : trace.events)
    if (event.kind == "log" && event.fields["text"] == "Canvas/Broken: Recorder.Update: update failed") {
      // The match is on the full text, made up of object path, component type, callback and
      // exception message. The level is checked apart.
      EXPECT_EQ(event.fields["level"], "error");
      ++logged;
    }
  EXPECT_EQ(logged, 2) << "once a frame, the component keeps updating";
}

TEST_F(CallbackErrors, UsingAGoneObjectEndsOnlyThatCallback) {
  Recorder& user = Make("User");
  ObjectRef gone = runtime.scene().CreateObject("Gone");
  runtime.scene().Destroy(gone);
  Frames(1);
  // The lambda keeps its own copy of the reference, which is already dead when the update runs.
  user.onUpdate = [gone](Recorder& self) {
    // Using a dead reference throws instead of touching freed memory, so the note after it is not
    // reached and the error is logged under User.
    gone->SetActive(false);
    self.note("unreachable");
  };
  Frames(1);
  EXPECT_TRUE(Events("unreachable").empty());
  EXPECT_TRUE(trace.HasLogContaining("User: Recorder.Update: the object referred to is gone"));
}

TEST_F(CallbackErrors, InvocationsTriggerHandlersAndStartsFailAlone) {
  Recorder& a = Make("A");
  // Both calls are due on frame 1 in scheduling order, so Throw fails before Ping gets its turn.
  a.Invoke("Throw", 0);
  a.Invoke("Ping", 0);
  // Set on the first component alone. The journal still gets two contact lines: one is noted
  // before this handler throws, the other by the OtherRecorder added next.
  a.onTrigger = [](Recorder&) { throw std::logic_error("contact failed"); };
  a.gameObject().AddComponent<OtherRecorder>();
  Frames(1);
  runtime.DispatchTriggerEnter(a.gameObject(), TriggerContact{runtime.scene().CreateObject("Fruit"), {}});
  EXPECT_TRUE(trace.HasLogContaining("A: Recorder.Throw: boom"));
  EXPECT_TRUE(trace.HasLogContaining("A: Recorder.OnTriggerEnter: contact failed"));
  EXPECT_THAT(Events("A.OnTriggerEnter"), ElementsAre("A.OnTriggerEnter Fruit", "A.OnTriggerEnter Fruit"))
      << "the second component's handler still runs";
  EXPECT_THAT(Events("Ping"), ElementsAre("A.Ping"));
}

TEST_F(CallbackErrors, TriggerContactsStopAtAHandlerThatDestroysItsOwnObject) {
  Recorder& fruit = Make("Fruit");
  // The handler marks its own object, so the dispatch has to check for the mark between
  // components. The second component gets nothing, and one journal line remains.
  fruit.onTrigger = [](Recorder& self) { self.Destroy(self.gameObject().ref()); };
  fruit.gameObject().AddComponent<OtherRecorder>();
  runtime.DispatchTriggerEnter(fruit.gameObject(), TriggerContact{runtime.scene().CreateObject("Knife"), {}});
  EXPECT_EQ(Events("OnTriggerEnter").size(), 1u);
}

TEST_F(Messages, HostMessagesWaitForTheirPhaseAndReachTheActiveObjectByName) {
  Make("AndroidObj");
  // Posting happens outside a frame and the text is delivered on frame 1, not during the post.
  runtime.PostHostMessage("AndroidObj", "Say", "1");
  EXPECT_TRUE(Events("Say").empty()) << "queued, not delivered inside the post";
  Frames(1);
  EXPECT_THAT(journal.With("Say"), ElementsAre("1 AndroidObj.Say 1"));
}

TEST_F(Messages, AMissingObjectOrMethodOrAFailingMethodIsLogged) {
  Make("AndroidObj");
  // Four messages in posting order: no such object, no such method, a method that throws, and a
  // good one last. The last can arrive only if the three failures before it are contained one by
  // one.
  runtime.PostHostMessage("Nobody", "Say", "x");
  runtime.PostHostMessage("AndroidObj", "AdSuccessCallBack", "1");
  runtime.PostHostMessage("AndroidObj", "Throw", "1");
  runtime.PostHostMessage("AndroidObj", "Say", "after");
  Frames(1);
  EXPECT_TRUE(trace.HasLogContaining("AndroidObj: Recorder.Throw: boom"));
  EXPECT_THAT(Events("Say"), ElementsAre("AndroidObj.Say after")) << "a failing message does not stop the next";
  EXPECT_TRUE(trace.HasLogContaining("host message Say: no active object named \"Nobody\""));
  EXPECT_TRUE(trace.HasLogContaining("AndroidObj: no component has method \"AdSuccessCallBack\""));
}

TEST_F(Messages, CallsByNameCheckTheArgument) {
  Recorder& target = Make("Target");
  EXPECT_TRUE(runtime.CallMethod(target, "Count", MethodArg(int32_t{3})));
  // Ping takes no argument, so a surplus one is dropped and the call still succeeds.
  EXPECT_TRUE(runtime.CallMethod(target, "Ping", MethodArg(std::string("ignored"))));
  // A text is not converted to a number: the call is refused before the method runs and the result
  // is false. The journal therefore holds just the one Count line, with 3.
  EXPECT_FALSE(runtime.CallMethod(target, "Count", MethodArg(std::string("three"))));
  // With no argument given, the unknown name alone makes the call fail, and it is reported in the
  // log and not by an exception.
  EXPECT_FALSE(runtime.CallMethod(target, "Missing"));
  EXPECT_THAT(Events("Target.C"), ElementsAre("Target.Count 3"));
  EXPECT_TRUE(trace.HasLogContaining("Target: Recorder.Count: Recorder.Count takes an integer, given a text"));
  EXPECT_TRUE(trace.HasLogContaining("Target: Recorder.Missing: no method \"Missing\""));
}

}  // namespace
}  // namespace orchard::core_test
