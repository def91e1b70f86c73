// Clones: what is copied, how references are remapped, where the clone goes.

#include "platform/core/tests/runtime_fixture.hpp"

namespace orchard::core_test {
namespace {

using ::testing::ElementsAre;

// Fields of every kind that cloning treats differently.
class Linker : public Component {
 public:
  // Flags given here decide what a clone receives: clicked is Private and hits is NoCopy, so both
  // come out of a clone at their defaults, while the unflagged fields are carried over. The
  // references among those are redirected when their target lies in the cloned subtree.
  void VisitFields(FieldVisitor& v) override {
    v.field("inside", inside);
    v.field("outside", outside);
    v.field("self", self);
    v.field("insideRecorder", insideRecorder);
    v.field("slots", slots);
    v.field("copied", copied);
    v.field("clicked", clicked, FieldFlag::Private);
    v.field("hits", hits, FieldFlag::NoCopy);
  }
  ObjectRef inside;
  ObjectRef outside;
  ObjectRef self;
  ComponentRef<Recorder> insideRecorder;
  // Holds references one level down, inside vector elements, so a clone that remapped just the
  // direct reference fields would still point at the original here.
  std::vector<Slot> slots;
  int32_t copied = 0;
  bool clicked = false;
  int32_t hits = 0;
};

class Cloning : public RuntimeTest {
 protected:
  // Gives the linker one target in each relation to the cloned root: itself, a descendant and an
  // outsider. The plain values (7, true, 9) all differ from the defaults, so a copied field can be
  // told from one left alone.
  Cloning() {
    runtime.registry().add<Linker>("Linker");
    camera = runtime.scene().CreateObject("Camera");
    knife = runtime.scene().CreateObject("Knife");
    knife->tag = "Knife";
    knife->layer = 3;
    knife->transform().SetLocalPosition({1, 2, 0});
    knife->transform().SetLocalScale({2, 2, 1});
    blade = runtime.scene().CreateObject("Blade", &knife->transform());
    blade->AddComponent<Recorder>();
    linker = knife->AddComponent<Linker>();
    linker->inside = blade;
    linker->outside = camera;
    linker->self = knife;
    linker->insideRecorder = blade->GetComponent<Recorder>();
    linker->slots = {{1, blade}, {2, camera}};
    linker->copied = 7;
    linker->clicked = true;
    linker->hits = 9;
  }
  // The scene owns what these point to; the fixture just keeps the pointers and deletes nothing.
  GameObject* camera;
  GameObject* knife;
  GameObject* blade;
  Linker* linker;
};

TEST_F(Cloning, RemapsReferencesInsideTheSubtreeAndKeepsThoseOutside) {
  GameObject* clone = runtime.scene().Instantiate(knife, {0, -2.5f, 0}, {});
  Linker* copy = clone->GetComponent<Linker>();
  // Blade is knife's single child, so child 0 of the clone is the copy that inside, insideRecorder
  // and the first slot have to refer to.
  GameObject* cloneBlade = &clone->transform().GetChild(0)->gameObject();
  EXPECT_EQ(copy->inside.get(), cloneBlade);
  EXPECT_EQ(copy->self.get(), clone);
  EXPECT_EQ(copy->insideRecorder.get(), cloneBlade->GetComponent<Recorder>());
  EXPECT_EQ(copy->outside.get(), camera);
  ASSERT_EQ(copy->slots.size(), 2u);
  EXPECT_EQ(copy->slots[0].box.get(), cloneBlade);
  EXPECT_EQ(copy->slots[1].box.get(), camera);
  // The plain number beside a remapped or kept reference travels with it, so the element is copied
  // as a whole.
  EXPECT_EQ(copy->slots[1].index, 2);
  EXPECT_EQ(linker->inside.get(), blade) << "the original is untouched";
}

TEST_F(Cloning, CopiesRunTimeStateButNotPrivateFields) {
  GameObject* clone = runtime.scene().Instantiate(knife, {0, -2.5f, 0}, {});
  Linker* copy = clone->GetComponent<Linker>();
  EXPECT_EQ(copy->copied, 7);
  // The original holds true and 9, so false and 0 show that the copy kept its constructed values
  // for the flagged fields.
  EXPECT_FALSE(copy->clicked);
  EXPECT_EQ(copy->hits, 0);
}

TEST_F(Cloning, KeepsNamesTagsLayersWithNoSuffixAndPlacesTheRootAtTheGivenPose) {
  GameObject* clone = runtime.scene().Instantiate(knife, {0, -2.5f, 0}, {0, 0, 90});
  EXPECT_EQ(clone->name, "Knife");
  EXPECT_EQ(clone->transform().GetChild(0)->gameObject().name, "Blade");
  EXPECT_EQ(clone->tag, "Knife");
  EXPECT_EQ(clone->layer, 3);
  EXPECT_EQ(clone->transform().parent(), nullptr);
  // The given position replaces knife's own (1, 2, 0) instead of being added to it. Scale is not
  // part of the pose, so (2, 2, 1) survives.
  EXPECT_EQ(clone->transform().position(), (Vec3{0, -2.5f, 0}));
  EXPECT_EQ(clone->transform().eulerAngles(), (Vec3{0, 0, 90}));
  EXPECT_EQ(clone->transform().localScale(), (Vec3{2, 2, 1}));
}

TEST_F(Cloning, UnderAParentKeepsTheLocalTransformAndBecomesTheLastChild) {
  GameObject* ring = runtime.scene().CreateObject("Ring");
  ring->transform().SetLocalPosition({10, 0, 0});
  runtime.scene().CreateObject("First", &ring->transform());
  // This overload takes a parent and no pose. The clone lands after First, at index 1, and its
  // kept local (1, 2, 0) under Ring at (10, 0, 0) gives the world position (11, 2, 0).
  GameObject* clone = runtime.scene().Instantiate(knife, &ring->transform());
  EXPECT_EQ(ring->transform().GetChild(1), &clone->transform());
  EXPECT_EQ(clone->transform().localPosition(), (Vec3{1, 2, 0}));
  EXPECT_EQ(clone->transform().position(), (Vec3{11, 2, 0}));
}

TEST_F(Cloning, UnderItsOwnChildCopiesTheSubtreeAsItWasOnce) {
  // The new parent is itself part of the subtree being copied. The copy has to reflect the tree
  // before the clone is attached; otherwise the clone's Blade would hold another Knife, and so on
  // without end. One child with no children of its own proves the order.
  GameObject* clone = runtime.scene().Instantiate(knife, &blade->transform());
  EXPECT_EQ(blade->transform().GetChild(0), &clone->transform());
  ASSERT_EQ(clone->transform().childCount(), 1);
  EXPECT_EQ(clone->transform().GetChild(0)->childCount(), 0);
}

TEST_F(Cloning, TheRootKeepsTheOriginalsOwnActiveFlagAndChildrenKeepTheirs) {
  blade->SetActive(false);
  knife->SetActive(false);
  GameObject* clone = runtime.scene().Instantiate(knife);
  EXPECT_FALSE(clone->activeSelf());
  EXPECT_FALSE(clone->transform().GetChild(0)->gameObject().activeSelf());
  // Drops the lines journalled by the original blade, so that whatever appears next comes from
  // activating the clone.
  journal.lines.clear();
  // Turning the root on leaves Blade's own flag false. The Recorder sits on Blade, so it stays
  // asleep.
  clone->SetActive(true);
  EXPECT_TRUE(journal.lines.empty()) << "the inactive child does not awake";
}

TEST_F(Cloning, CopiesEnabledFlagsButNotPendingWorkAndLeavesDoomedComponentsOut) {
  Recorder* recorder = blade->GetComponent<Recorder>();
  recorder->SetEnabled(false);
  // Leaves a call pending on a disabled component: the clone must copy the disabled state but not
  // the call.
  recorder->Invoke("Ping", 0.1f);
  OtherRecorder* doomed = blade->AddComponent<OtherRecorder>();
  // Destroy only marks the component, which is still attached when the clone is made. The clone's
  // Blade must therefore end up with one component, not two.
  runtime.scene().Destroy(doomed);
  GameObject* clone = runtime.scene().Instantiate(knife);
  GameObject& cloneBlade = clone->transform().GetChild(0)->gameObject();
  ASSERT_EQ(cloneBlade.components().size(), 1u);
  EXPECT_FALSE(cloneBlade.GetComponent<Recorder>()->enabled());
  EXPECT_FALSE(cloneBlade.GetComponent<Recorder>()->IsInvoking());
  // A delay of 0.1 s falls on frame 6, so ten frames leave room for a second Ping if the clone had
  // inherited the call.
  Frames(10);
  EXPECT_EQ(FramesOf("Ping").size(), 1u) << "only the original's call";
}

TEST_F(Cloning, AwakeRunsInsideAfterAllFieldsAreInPlaceAndTheSpawnIsTracedWithTheNewName) {
  Recorder* recorder = blade->GetComponent<Recorder>();
  recorder->onUpdate = [&](Recorder& self) {
    // Limits spawning to frame 1 and to the original blade. A Recorder below the clone has the
    // clone as its parent and returns here, so copies cannot spawn further copies.
    if (self.runtime().time().frameCount() != 1 || self.gameObject().transform().parent() != &knife->transform()) return;
    GameObject* clone = self.Instantiate(knife, {0, -2.5f, 0}, {});
    // The rename comes after Instantiate has returned, yet the trace below shows the new name, so
    // the spawn event has to be written later than the call itself.
    clone->name = "刀";
  };
  Frames(1);
  // One Awake is from the fixture's AddComponent and the other from inside Instantiate. Both say
  // Blade because only the clone's root is renamed.
  EXPECT_THAT(Events("Blade.Awake"), ElementsAre("Blade.Awake", "Blade.Awake"));
  EXPECT_THAT(trace.Texts("spawn"), ElementsAre(R"({"path":"刀","position":[0.0,-2.5,0.0]})"));
}

TEST_F(Cloning, OfAComponentReturnsTheClonesCounterpart) {
  // The Linker added by the fixture is component 0, which puts this Recorder at index 1, the index
  // looked up in the clone below.
  Recorder* second = knife->AddComponent<Recorder>();
  Recorder* copy = runtime.scene().Instantiate(second, {}, {});
  EXPECT_NE(&copy->gameObject(), knife);
  EXPECT_EQ(copy->gameObject().components()[1], copy) << "the same place among the clone's components";
}

}  // namespace
}  // namespace orchard::core_test
