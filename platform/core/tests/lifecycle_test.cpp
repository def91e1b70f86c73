// The order of component callbacks: creation, activation, start, update, disable, destroy.

#include "platform/core/tests/runtime_fixture.hpp"

namespace orchard::core_test {
namespace {

using ::testing::ElementsAre;

using Lifecycle = RuntimeTest;

TEST_F(Lifecycle, AwakeAndEnableRunInsideTheAddAndStartBeforeTheFirstUpdateOnTheNextFrame) {
  Recorder& knife = Make("Knife");
  knife.logUpdates = true;
  // No frame has run yet, so both lines come from inside AddComponent and carry frame 0.
  EXPECT_THAT(journal.lines, ElementsAre("0 Knife.Awake", "0 Knife.OnEnable"));
  Frames(2);
  EXPECT_THAT(journal.lines, ElementsAre("0 Knife.Awake", "0 Knife.OnEnable", "1 Knife.Start", "1 Knife.Update",
                                         "2 Knife.Update"));
}

TEST_F(Lifecycle, ComponentsAddedDuringAFrameStartOnTheNextOne) {
  Recorder& host = Make("Host");
  host.onUpdate = [](Recorder& self) {
    // Adds the second component in the middle of frame 2. It awakes at once but has missed that
    // frame's start phase, so its Start falls on frame 3.
    if (self.runtime().time().frameCount() == 2) self.gameObject().AddComponent<OtherRecorder>();
  };
  Frames(3);
  EXPECT_THAT(FramesOf("Host.Awake"), ElementsAre(0, 2));  // the second is the added one, inside the add
  EXPECT_THAT(FramesOf("Host.Start"), ElementsAre(1, 3));
}

TEST_F(Lifecycle, ActivatingASubtreeRunsParentsBeforeChildrenAndComponentsInDeclarationOrder) {
  GameObject* panel = runtime.scene().CreateObject("Panel");
  // Switched off before anything is added, which holds back Awake for the whole subtree until the
  // activation below.
  panel->SetActive(false);
  panel->AddComponent<Recorder>();
  panel->AddComponent<OtherRecorder>();
  Make("Button", &panel->transform());
  // Child 0 of the panel is Button, so Label ends up two levels down and the parent-first order is
  // checked over three levels.
  Make("Label", &panel->transform().GetChild(0)->gameObject().transform());
  EXPECT_TRUE(journal.lines.empty()) << "nothing awakes under an inactive parent";

  panel->SetActive(true);
  // Awake and OnEnable run as a pair for one component before the next is touched, so Panel's
  // second component awakes after its first is already enabled.
  EXPECT_THAT(Events(), ElementsAre("Panel.Awake", "Panel.OnEnable", "Panel.Awake", "Panel.OnEnable",
                                    "Button.Awake", "Button.OnEnable", "Label.Awake", "Label.OnEnable"));
  journal.lines.clear();
  panel->SetActive(true);
  EXPECT_TRUE(journal.lines.empty()) << "activating an active object does nothing";

  panel->SetActive(false);
  // Disabling goes in the same direction as enabling, parents first, unlike the destroy callbacks,
  // which run children first.
  EXPECT_THAT(Events(), ElementsAre("Panel.OnDisable", "Panel.OnDisable", "Button.OnDisable", "Label.OnDisable"));
}

TEST_F(Lifecycle, OwnActiveFlagIsKeptApartFromActiveInHierarchy) {
  GameObject* parent = runtime.scene().CreateObject("Parent");
  GameObject* child = runtime.scene().CreateObject("Child", &parent->transform());
  parent->SetActive(false);
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  // Changed while the parent is off, so nothing visible happens yet; the flag has to be remembered
  // for when the parent returns.
  child->SetActive(false);
  parent->SetActive(true);
  EXPECT_FALSE(child->activeInHierarchy()) << "its own flag still says no";
  child->SetActive(true);
  EXPECT_TRUE(child->activeInHierarchy());
}

TEST_F(Lifecycle, EveryChangeOfTheOwnFlagIsTracedWithThePath) {
  GameObject* canvas = runtime.scene().CreateObject("Canvas");
  GameObject* panel = runtime.scene().CreateObject("GameOver", &canvas->transform());
  panel->SetActive(false);
  // Repeats the current value, so it adds no event to the trace.
  panel->SetActive(false);
  canvas->SetActive(false);
  // The canvas above is off, so the panel does not become active in the hierarchy. The event is
  // written all the same, because it follows the object's own flag.
  panel->SetActive(true);
  EXPECT_THAT(trace.Texts("active"), ElementsAre(R"({"active":false,"path":"Canvas/GameOver"})",
                                                 R"({"active":false,"path":"Canvas"})",
                                                 R"({"active":true,"path":"Canvas/GameOver"})"));
}

TEST_F(Lifecycle, ComponentsInChildrenAreFoundDepthFirstSkippingInactiveOnesUnlessAsked) {
  GameObject* panel = runtime.scene().CreateObject("Panel");
  GameObject* hidden = runtime.scene().CreateObject("Hidden", &panel->transform());
  Recorder& deep = Make("Deep", &hidden->transform());
  OtherRecorder* visible = runtime.scene().CreateObject("Visible", &panel->transform())->AddComponent<OtherRecorder>();
  hidden->SetActive(false);
  // Hidden comes first among the children, but its branch is skipped, leaving Visible. Passing
  // true enters that branch and meets Deep before Visible.
  EXPECT_EQ(panel->GetComponentInChildren<Recorder>(), visible);
  EXPECT_EQ(panel->GetComponentInChildren<Recorder>(true), &deep);
  EXPECT_THAT(panel->GetComponentsInChildren<Recorder>(true), ElementsAre(&deep, visible));
  // The search upwards begins with the object itself, and finds its component even though Hidden
  // is off. No ancestor holds an OtherRecorder, hence the null after it.
  EXPECT_EQ(deep.gameObject().GetComponentInParent<Recorder>(), &deep);
  EXPECT_EQ(deep.gameObject().GetComponentInParent<OtherRecorder>(), nullptr);
}

TEST_F(Lifecycle, EnableRunsBeforeStartForAComponentEnabledLater) {
  Recorder& late = Make("Late");
  // Disabled before its first frame, so Start has not run. Start is held back, not lost, and comes
  // on the first frame after enabling, behind the second OnEnable.
  late.SetEnabled(false);
  Frames(2);
  EXPECT_THAT(FramesOf("Late.Start"), ElementsAre());
  late.SetEnabled(true);
  Frames(1);
  EXPECT_THAT(Events("Late"), ElementsAre("Late.Awake", "Late.OnEnable", "Late.OnDisable", "Late.OnEnable", "Late.Start"));
}

TEST_F(Lifecycle, ACloneMadeDuringAFrameStartsOnTheNextFrame) {
  Recorder& knife = Make("Knife");
  knife.onUpdate = [](Recorder& self) {
    // The frame check keeps this to one clone; without it the original would make another on each
    // of the three frames.
    if (self.runtime().time().frameCount() == 1) self.Instantiate(self.gameObject(), {0, -2.5f, 0}, {});
  };
  Frames(3);
  // The clone (same name, no suffix) awakes inside Instantiate on frame 1 and starts on frame 2.
  EXPECT_THAT(journal.With("Knife.Awake"), ElementsAre("0 Knife.Awake", "1 Knife.Awake"));
  EXPECT_THAT(journal.With("Knife.Start"), ElementsAre("1 Knife.Start", "2 Knife.Start"));
}

// The update pass skips the types that keep Component's empty Update; these must not be taken for such.
class CountsInPrivate : public Component {
 public:
  int updates = 0;

 private:
  // Virtual dispatch reaches this override although it is private. Code outside the class cannot
  // name it, so a check by member access from outside would not see it.
  void Update() override { ++updates; }
};
// Declares no Update of its own, so looking at this class alone would not reveal the one it
// inherits.
class InheritsItsUpdate : public CountsInPrivate {};
class HasNoUpdate : public Component {};
// The opposite case, settled at compile time: a type that keeps the base's empty Update may be
// left out of the pass.
static_assert(!MayUpdate<HasNoUpdate>());

TEST_F(Lifecycle, AnUpdateHiddenFromOutsideOrInheritedRunsEveryFrame) {
  runtime.registry().add<CountsInPrivate>("CountsInPrivate");
  runtime.registry().add<InheritsItsUpdate>("InheritsItsUpdate");
  GameObject* object = runtime.scene().CreateObject("Counter");
  auto* own = object->AddComponent<CountsInPrivate>();
  auto* inherited = object->AddComponent<InheritsItsUpdate>();
  Frames(3);
  EXPECT_EQ(own->updates, 3);  // from the frame after the add on
  EXPECT_EQ(inherited->updates, 3);
}

TEST_F(Lifecycle, UpdatesFollowCreationOrderPastComponentsWithoutUpdateAndAcrossDestroysAndAdds) {
  runtime.registry().add<HasNoUpdate>("HasNoUpdate");
  std::vector<Recorder*> made;
  for (const char* name : {"A", "B", "C"}) {
    made.push_back(&Make(name));
    made.back()->logUpdates = true;
    // Puts a component without Update between the Recorders in creation order, to show that
    // skipping it does not disturb the order of the rest.
    made.back()->gameObject().AddComponent<HasNoUpdate>();
  }
  Frames(1);
  // Only marked at this point; that already keeps B out of frame 2, and B is removed when that
  // frame ends.
  runtime.scene().Destroy(made[1]->gameObject().ref());
  Recorder& late = Make("D");
  late.logUpdates = true;
  made[0]->gameObject().AddComponent<OtherRecorder>()->logUpdates = true;  // created after D
  Frames(2);
  // The second A.Update within a frame is the component added last. It comes after D because the
  // order follows the creation of components, not the objects they sit on.
  EXPECT_THAT(journal.With("Update"),
              ElementsAre("1 A.Update", "1 B.Update", "1 C.Update", "2 A.Update", "2 C.Update", "2 D.Update",
                          "2 A.Update", "3 A.Update", "3 C.Update", "3 D.Update", "3 A.Update"));
}

TEST_F(Lifecycle, DestroyingOneComponentKeepsTheObject) {
  Recorder& first = Make("Box");
  OtherRecorder* second = first.gameObject().AddComponent<OtherRecorder>();
  second->logUpdates = true;
  Frames(1);
  // Given a component, Destroy leaves the object and its other components in place. No update
  // follows on frame 2, since the component is already marked.
  first.Destroy(second);
  EXPECT_EQ(first.GetComponent<OtherRecorder>(), nullptr) << "a doomed component is no longer found";
  Frames(1);
  ASSERT_EQ(first.gameObject().components().size(), 1u);
  // Both components log under the name Box, but logUpdates is on for the second alone, so this
  // line is its own.
  EXPECT_THAT(journal.With("Box.Update"), ElementsAre("1 Box.Update"));
  EXPECT_THAT(Events("Box.OnD"), ElementsAre("Box.OnDisable", "Box.OnDestroy"));
}

TEST_F(Lifecycle, ApplicationPauseReachesEnabledComponentsOfActiveObjectsOnce) {
  Make("On");
  Make("Off").gameObject().SetActive(false);
  runtime.SetApplicationPause(true);
  // Repeating the current state sends nothing, so On gets one Pause and one Resume. Both arrive
  // inside the call, as no frame is run.
  runtime.SetApplicationPause(true);
  runtime.SetApplicationPause(false);
  EXPECT_THAT(Events("Pause"), ElementsAre("On.Pause"));
  EXPECT_THAT(Events("Resume"), ElementsAre("On.Resume"));
}

TEST_F(Lifecycle, ShutdownRunsDestroyCallbacksChildrenFirst) {
  // Going through ref().get() gives a plain pointer that can serve as the parent below.
  GameObject* root = Make("Root").gameObject().ref().get();
  Make("Leaf", &root->transform());
  runtime.Shutdown();
  // Leaf was made after Root yet goes first: within a tree, children are destroyed before their
  // parent.
  EXPECT_THAT(Events("OnDestroy"), ElementsAre("Leaf.OnDestroy", "Root.OnDestroy"));
  EXPECT_EQ(runtime.scene().objectCount(), 0u);
}

TEST_F(Lifecycle, ShutdownIsRefusedInsideACallbackButRunsAfterAnAbandonedFrame) {
  // The refusal is an exception thrown inside Update, so it is handled like any other callback
  // error: logged with the path, while the object lives on.
  Make("Quitter").onUpdate = [](Recorder& self) { self.runtime().Shutdown(); };
  Frames(1);
  EXPECT_TRUE(trace.HasLogContaining("Quitter: Recorder.Update: Shutdown inside a callback"));
  EXPECT_EQ(runtime.scene().objectCount(), 1u);
  runtime.BeginFrame(kFrame);  // a frame the app loop abandons after an exception
  // The frame opened above is not finished, but no callback is running, and that is the condition
  // Shutdown goes by.
  runtime.Shutdown();
  EXPECT_EQ(runtime.scene().objectCount(), 0u);
}

}  // namespace
}  // namespace orchard::core_test
