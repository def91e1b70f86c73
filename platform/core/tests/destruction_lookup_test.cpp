// Scene-wide lookups and deferred destruction.

#include "platform/core/tests/runtime_fixture.hpp"

namespace orchard::core_test {
namespace {

using ::testing::ElementsAre;

using Lookup = RuntimeTest;
using Destruction = RuntimeTest;

TEST_F(Lookup, FindsTheMostRecentlyCreatedActiveInstanceSkippingInactiveAndDoomedOnes) {
  Recorder& flying = Make("Flying");
  // Passing a component clones its whole object and returns the matching component of the clone.
  Recorder& waiting = *runtime.scene().Instantiate(&flying, {}, {});
  EXPECT_EQ(runtime.scene().FindObjectOfType<Recorder>(), &waiting) << "the clone is the newest";
  // No frame runs in this test, so the object still exists; the mark alone is enough to hide it
  // from the lookup.
  runtime.scene().Destroy(waiting.gameObject().ref());
  EXPECT_EQ(runtime.scene().FindObjectOfType<Recorder>(), &flying) << "doomed ones are skipped at once";
  // With the clone doomed and the original inactive no candidate is left, and the lookup answers
  // null instead of failing.
  flying.gameObject().SetActive(false);
  EXPECT_EQ(runtime.scene().FindObjectOfType<Recorder>(), nullptr);
}

TEST_F(Lookup, MatchesSubclassesAndListsNewestFirst) {
  Recorder& older = Make("Older");
  OtherRecorder* newer = runtime.scene().CreateObject("Newer")->AddComponent<OtherRecorder>();
  EXPECT_EQ(runtime.scene().FindObjectOfType<OtherRecorder>(), newer);
  // The base type also matches OtherRecorder, and the result runs against creation order: newer
  // first, then older.
  EXPECT_THAT(runtime.scene().FindObjectsOfType<Recorder>(), ElementsAre(newer, &older));
}

TEST_F(Lookup, ByNameAndTagSeeActiveObjectsAndByPathBelowAnObjectSeesInactiveOnes) {
  GameObject* canvas = runtime.scene().CreateObject("Canvas");
  GameObject* panel = runtime.scene().CreateObject("GameOver", &canvas->transform());
  GameObject* button = runtime.scene().CreateObject("NoThanks", &panel->transform());
  button->tag = "Button";
  // Only the panel's own flag changes. The button below keeps its own flag on, yet becomes
  // inactive in the hierarchy, and that is what the scene-wide lookups go by.
  panel->SetActive(false);
  EXPECT_EQ(runtime.scene().Find("NoThanks"), nullptr);
  EXPECT_EQ(runtime.scene().Find("Canvas/GameOver/NoThanks"), nullptr);
  EXPECT_EQ(runtime.scene().FindWithTag("Button"), nullptr);
  // This path is relative: it starts below canvas and leaves out its name, unlike the full path
  // given to the scene's Find. A missing last step gives null.
  EXPECT_EQ(canvas->transform().Find("GameOver/NoThanks"), &button->transform());
  EXPECT_EQ(canvas->transform().Find("GameOver/Missing"), nullptr);
  panel->SetActive(true);
  EXPECT_EQ(runtime.scene().Find("Canvas/GameOver/NoThanks"), button);
  EXPECT_EQ(runtime.scene().Find("NoThanks"), button);
  EXPECT_EQ(runtime.scene().FindWithTag("Button"), button);
  EXPECT_THAT(runtime.scene().FindGameObjectsWithTag("Button"), ElementsAre(button));
}

TEST_F(Destruction, HappensAtTheEndOfTheFrameAndTheDoomedChildStillCountsUntilThen) {
  GameObject* ring = runtime.scene().CreateObject("Ring");
  Recorder& fruit = Make("Fruit", &ring->transform());
  fruit.logUpdates = true;
  // Judge is made after Fruit and so updates after it; Fruit has already logged frame 2 when it is
  // marked.
  Make("Judge").onUpdate = [&](Recorder& self) {
    if (self.runtime().time().frameCount() != 2) return;
    ObjectRef doomed = fruit.gameObject().ref();
    self.Destroy(doomed);
    self.Destroy(doomed);  // twice is harmless
    EXPECT_EQ(ring->transform().childCount(), 1);
    EXPECT_TRUE(doomed) << "present until the end of the frame";
    EXPECT_TRUE(doomed->markedForDestroy());
  };
  // Taken before the object goes, to show that a reference turns false and yields null afterwards
  // instead of dangling.
  ObjectRef handle = fruit.gameObject().ref();
  Frames(3);
  EXPECT_FALSE(handle);
  EXPECT_EQ(handle.get(), nullptr);
  EXPECT_EQ(ring->transform().childCount(), 0);
  EXPECT_THAT(FramesOf("Fruit.Update"), ElementsAre(1, 2)) << "Fruit updates before Judge on frame 2";
  // Both callbacks carry frame 2, the frame of the mark, with OnDisable first. The second Destroy
  // adds no second pair.
  EXPECT_THAT(journal.With("Fruit.OnD"), ElementsAre("2 Fruit.OnDisable", "2 Fruit.OnDestroy"));
  EXPECT_THAT(trace.Texts("destroy"), ElementsAre(R"({"path":"Ring/Fruit"})"));
}

TEST_F(Destruction, AMarkedObjectGetsNoFurtherCallbacks) {
  Recorder& judge = Make("Judge");
  Recorder& late = Make("Late");
  late.logUpdates = true;
  // Judge was created first, so it marks Late before Late's turn to update in the same frame. That
  // is why the list below has no Late.Update although logUpdates is on.
  judge.onUpdate = [&](Recorder& self) { self.Destroy(late.gameObject().ref()); };
  late.Invoke("Ping", 0);
  runtime.PostHostMessage("Late", "Say", "hi");
  Frames(1);
  // The journal also fixes the order of phases within a frame: host message, timed call, Start,
  // then Update, with the destroy callbacks at the end.
  EXPECT_THAT(Events("Late."), ElementsAre("Late.Awake", "Late.OnEnable", "Late.Say hi", "Late.Ping", "Late.Start",
                                           "Late.OnDisable", "Late.OnDestroy"));
}

TEST_F(Destruction, AfterADelayFallsOnTheFirstFrameEndAtOrAfterIt) {
  Recorder& knife = Make("Knife");
  // At 60 frames a second, 1.5 s is reached at the end of frame 90.
  knife.Destroy(knife.gameObject().ref(), 1.5f);
  Frames(100);
  EXPECT_THAT(journal.With("Knife.OnDestroy"), ElementsAre("90 Knife.OnDestroy"));
}

TEST_F(Destruction, ADelayedDestroyFollowsItsObjectAfterADetach) {
  GameObject* piece = runtime.scene().CreateObject("Piece");
  Recorder& splash = Make("Splash", &piece->transform());
  // Due after 1 s, at the end of frame 60. The timer belongs to Splash and not to the parent it
  // has at this moment.
  runtime.scene().Destroy(splash.gameObject().ref(), 1.0f);
  splash.transform().SetParent(nullptr);
  // 0.02 s lies between frame 1 (about 0.0167) and frame 2 (about 0.0333), so Piece goes long
  // before Splash is due. Splash was detached first and so is not taken along.
  runtime.scene().Destroy(piece->ref(), 0.02f);
  Frames(70);
  EXPECT_THAT(journal.With("Splash.OnDestroy"), ElementsAre("60 Splash.OnDestroy"));
}

TEST_F(Destruction, OfAParentDropsTheSubtreesDelayedDestroysAndRoutinesAndRunsChildrenFirst) {
  GameObject* ring = Make("Ring").gameObject().ref().get();
  Recorder& fruit = Make("Fruit", &ring->transform());
  // This delay would end on frame 300, but the child goes with its parent on frame 1.
  runtime.scene().Destroy(fruit.gameObject().ref(), 5.0f);
  runtime.scene().Destroy(ring->ref());
  Frames(1);
  EXPECT_THAT(Events("OnDestroy"), ElementsAre("Fruit.OnDestroy", "Ring.OnDestroy"));
  // Runs past frame 300, so a delayed entry left behind for the gone child would have come due.
  Frames(400);
  EXPECT_EQ(runtime.scene().objectCount(), 0u);
}

TEST_F(Destruction, WhatDestroyCallbacksDestroyIsFlushedInTheSameFrame) {
  Recorder& bomb = Make("Bomb");
  // Creates and dooms an object while the end-of-frame flush is already running. The flush has to
  // go on until nothing marked is left, or Debris would survive into the next frame.
  bomb.onDestroy = [](Recorder& self) {
    GameObject* debris = self.runtime().scene().CreateObject("Debris");
    debris->AddComponent<Recorder>();
    self.Destroy(debris);
  };
  runtime.scene().Destroy(bomb.gameObject().ref());
  Frames(1);
  EXPECT_THAT(journal.With("OnDestroy"), ElementsAre("1 Bomb.OnDestroy", "1 Debris.OnDestroy"));
  EXPECT_EQ(runtime.scene().objectCount(), 0u);
}

TEST_F(Destruction, AtShutdownEachCallbackSeesTheObjectsDestroyedBeforeItAsGone) {
  Recorder& first = Make("First");
  Recorder& second = Make("Second");
  Recorder& third = Make("Third");
  ObjectRef firstRef = first.gameObject().ref();
  // A raw pointer is good enough here because Third is destroyed last and still exists when
  // Second's callback reads it.
  Transform* thirdTransform = &third.gameObject().transform();
  second.onDestroy = [&](Recorder& self) {
    Scene& scene = self.runtime().scene();
    EXPECT_FALSE(firstRef) << "destroyed before";
    // The two are Second, which still counts during its own callback, and Third.
    EXPECT_EQ(scene.objectCount(), 2u);
    EXPECT_THAT(scene.roots(), ElementsAre(&self.gameObject().transform(), thirdTransform));
    // First has already left the list of roots, so Third has moved from index 2 to 1.
    EXPECT_EQ(thirdTransform->GetSiblingIndex(), 1);
    std::vector<Recorder*> listed;
    scene.ForEachComponent<Recorder>([&](Recorder& each) { listed.push_back(&each); });
    EXPECT_THAT(listed, ElementsAre(&self, &third));
  };
  Frames(1);
  runtime.Shutdown();
  // Roots are torn down in creation order, which is what lets Second see First gone and Third
  // present.
  EXPECT_THAT(Events("OnDestroy"), ElementsAre("First.OnDestroy", "Second.OnDestroy", "Third.OnDestroy"));
  EXPECT_EQ(runtime.scene().objectCount(), 0u);
}

TEST_F(Destruction, DetachAndReparentTakeEffectAtOnceKeepingTheWorldPose) {
  GameObject* parent = runtime.scene().CreateObject("Parent");
  parent->transform().SetLocalPosition({5, 1, 0});
  // A quarter turn about z carries the child's local (1, 0, 0) to (0, 1, 0); adding the parent's
  // (5, 1, 0) gives the world position (5, 2, 0).
  parent->transform().SetLocalEulerAngles({0, 0, 90});
  GameObject* child = runtime.scene().CreateObject("Child", &parent->transform());
  child->transform().SetLocalPosition({1, 0, 0});
  Vec3 world = child->transform().position();
  EXPECT_NEAR(world.x, 5, 1e-5);
  EXPECT_NEAR(world.y, 2, 1e-5);
  // Without a parent, local and world are the same, so the local values must now take over the old
  // world pose: position (5, 2) and the 90 degrees that came from the parent.
  child->transform().SetParent(nullptr);
  EXPECT_EQ(parent->transform().childCount(), 0);
  EXPECT_NEAR(child->transform().localPosition().x, 5, 1e-5);
  EXPECT_NEAR(child->transform().localPosition().y, 2, 1e-5);
  EXPECT_NEAR(child->transform().eulerAngles().z, 90, 1e-4);
  // An object cannot be its own parent: that would make a cycle in the tree, so the call throws.
  EXPECT_THROW(parent->transform().SetParent(&parent->transform()), std::logic_error);
}

TEST_F(Destruction, AnObjectMovedUnderAnInactiveParentIsDeactivatedAtOnce) {
  GameObject* hidden = runtime.scene().CreateObject("Hidden");
  hidden->SetActive(false);
  Recorder& item = Make("Item");
  // No frame runs before the checks, so OnDisable has to come from inside SetParent.
  item.transform().SetParent(&hidden->transform());
  EXPECT_FALSE(item.gameObject().activeInHierarchy());
  EXPECT_THAT(Events("Item.OnDisable"), ElementsAre("Item.OnDisable"));
}

}  // namespace
}  // namespace orchard::core_test
