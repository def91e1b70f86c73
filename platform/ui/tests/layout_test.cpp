// Layout groups line cloned rows up; a scrolling list clips, scrolls within bounds and cancels the click of
// a press that turns into a scroll. On a real scene.
#include <gtest/gtest.h>

#include "ui_fixture.hpp"

namespace orchard {
namespace {

class LayoutTest : public UiFixture {
 protected:
  LayoutTest() {
    Load("scenes/layout.json");
    Frame();  // a list's content fits its rows one layout after they appear
  }
  // The object's position in canvas pixels (origin at the canvas centre, y up).
  Vec2 CanvasPosition(const std::string& path) {
    Vec3 local = Object("Camera/Canvas").transform().InverseTransformPoint(Object(path).transform().position());
    return {local.x, local.y};
  }
  void ExpectAt(const std::string& path, Vec2 expected) {
    Vec2 at = CanvasPosition(path);
    EXPECT_NEAR(at.x, expected.x, 0.01) << path;
    EXPECT_NEAR(at.y, expected.y, 0.01) << path;
  }
  void Drag(Vec2 from, Vec2 to) {
    Frame([&](InputState& in) { in.PressPointer(from); });
    Frame([&](InputState& in) { in.MovePointer(to); });
    Frame([&](InputState& in) { in.ReleasePointer(to); });
  }
};

TEST_F(LayoutTest, VerticalGroupStacksActiveChildrenFromTheTop) {
  // Column: 600 high around y 500, padding 20 at the top, rows 100 high with 10 between; Row1 is hidden.
  ExpectAt("Camera/Canvas/Column/Row0", {0, 500 + 300 - 20 - 50});
  ExpectAt("Camera/Canvas/Column/Row2", {0, 500 + 300 - 20 - 50 - 110});
  ExpectAt("Camera/Canvas/Column/Row3", {0, 500 + 300 - 20 - 50 - 220});
  Object("Camera/Canvas/Column").transform().Find("Row1")->gameObject().SetActive(true);
  Frame();
  ExpectAt("Camera/Canvas/Column/Row1", {0, 500 + 300 - 20 - 50 - 110});
  ExpectAt("Camera/Canvas/Column/Row3", {0, 500 + 300 - 20 - 50 - 330});
}

TEST_F(LayoutTest, GridFillsRowsOfCellsAndHorizontalGroupAlignsItsBlock) {
  // Two columns of 100-pixel cells from the upper-left corner of a 400 × 400 grid.
  ExpectAt("Camera/Canvas/Grid/Cell0", {-150, 150});
  ExpectAt("Camera/Canvas/Grid/Cell1", {-40, 150});
  ExpectAt("Camera/Canvas/Grid/Cell4", {-150, 150 - 220});
  // Three 80-pixel icons with 20 between (280 in all), aligned middle-right in 600 pixels.
  ExpectAt("Camera/Canvas/Icons/Icon0", {300 - 280 + 40, -250});
  ExpectAt("Camera/Canvas/Icons/Icon2", {300 - 40, -250});
}

TEST_F(LayoutTest, ScrollingListClipsScrollsWithinBoundsAndCancelsTheClick) {
  GameObject& flag = Object("Flag");
  ExpectAt("Camera/Canvas/List/Content/Item0", {0, -400});
  // Item3 lies below the list's window: a press there hits the window, not the item.
  Tap(ScreenOf(0, -700));
  EXPECT_FALSE(input.selected());
  // Dragging up by 150 scrolls; the press began on Item0, whose click the scroll cancels.
  Drag(ScreenOf(0, -400), ScreenOf(0, -250));
  ExpectAt("Camera/Canvas/List/Content/Item0", {0, -250});
  EXPECT_TRUE(flag.activeSelf());
  // Item3 is inside the window now and takes a tap.
  Tap(ScreenOf(0, -550));
  EXPECT_FALSE(flag.activeSelf());
  // Scrolling far stops where the last item reaches the window's bottom (600 of content in a 300 window).
  Drag(ScreenOf(0, -600), ScreenOf(0, 400));
  Frame();
  ExpectAt("Camera/Canvas/List/Content/Item0", {0, -400 + 300});
  Drag(ScreenOf(0, -400), ScreenOf(0, -1200));
  Frame();
  ExpectAt("Camera/Canvas/List/Content/Item0", {0, -400});
}

}  // namespace
}  // namespace orchard
