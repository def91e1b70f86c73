// The ring layout aids on a runtime: StorePos with FruitGenerator keeps slots where they started, and
// ExecuteInEdit lays rings out in a named row.

#include <string>

#include <gtest/gtest.h>

#include "game/play/fruits/ring_layout.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {
namespace {

// Gives each test a fresh runtime in which the three layout components are registered before any
// object uses them.
class RingLayout : public testing::Test {
 protected:
  RingLayout() {
    runtime.registry().add<FruitGenerator>("FruitGenerator");
    runtime.registry().add<StorePos>("StorePos");
    runtime.registry().add<ExecuteInEdit>("ExecuteInEdit");
  }
  // Child i starts at local (i, 2i, 0), so the positions all differ and a mixed-up index would
  // show.
  GameObject& WithChildren(const char* name, int children) {
    GameObject* parent = runtime.scene().CreateObject(name);
    for (int i = 0; i < children; ++i)
      runtime.scene().CreateObject("Child" + std::to_string(i), &parent->transform())->transform().SetLocalPosition(
          {static_cast<float>(i), static_cast<float>(2 * i), 0});
    return *parent;
  }
  Runtime runtime;
};

TEST_F(RingLayout, StoredPositionsPinTheSlotsEveryFrame) {
  GameObject& ring = WithChildren("Ring", 3);
  ring.AddComponent<FruitGenerator>();
  ring.AddComponent<StorePos>();
  // The first frame runs StorePos's Start, which fills Pos; only then is there something to pin.
  runtime.RunFrame(1.0 / 60);
  ASSERT_EQ(ring.GetComponent<FruitGenerator>()->Pos.size(), 3u);
  // Moved well away from its stored (2, 4, 0), the child must be brought back by the next Update.
  ring.transform().GetChild(2)->SetLocalPosition({9, 9, 9});
  runtime.RunFrame(1.0 / 60);
  EXPECT_EQ(ring.transform().GetChild(2)->localPosition(), (Vec3{2, 4, 0}));
}

TEST_F(RingLayout, PinsOnlyChildrenThatHaveAnEntry) {
  GameObject& ring = WithChildren("Ring", 2);
  auto* generator = ring.AddComponent<FruitGenerator>();
  generator->Pos = {{5, 5, 0}, {6, 6, 0}, {7, 7, 0}};  // one entry more than children
  // Three entries against two children: the smaller count limits the loop, so the third entry is
  // ignored.
  runtime.RunFrame(1.0 / 60);
  EXPECT_EQ(ring.transform().GetChild(1)->localPosition(), (Vec3{6, 6, 0}));
  // Now one entry faces two children, so child 1 must keep the position set by hand.
  generator->Pos = {{1, 1, 0}};
  ring.transform().GetChild(1)->SetLocalPosition({3, 3, 0});
  runtime.RunFrame(1.0 / 60);
  EXPECT_EQ(ring.transform().GetChild(1)->localPosition(), (Vec3{3, 3, 0}));
}

TEST_F(RingLayout, ExecuteInEditLaysRingsOutFiveApartAndNamesThem) {
  GameObject& row = WithChildren("Row", 4);
  // A height of -7 proves that child 0 is left alone and that the others take 1.8 rather than its
  // height.
  row.transform().GetChild(0)->SetPosition({2, -7, 0});
  row.AddComponent<ExecuteInEdit>();
  runtime.RunFrame(1.0 / 60);
  EXPECT_EQ(row.transform().GetChild(0)->position(), (Vec3{2, -7, 0}));
  EXPECT_EQ(row.transform().GetChild(0)->gameObject().name, "Child0");
  for (int i = 1; i < 4; ++i) {
    // Starting from x 2 the expected values are -3, -8 and -13.
    EXPECT_EQ(row.transform().GetChild(i)->position(), (Vec3{2.0f - 5.0f * i, 1.8f, 0}));
    EXPECT_EQ(row.transform().GetChild(i)->gameObject().name, "FruitContainer" + std::to_string(i));
  }
}

}  // namespace
}  // namespace orchard
