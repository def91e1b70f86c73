// The keyboard focus on a real scene: the order Tab and the arrows walk, what they skip, a panel taking the
// focus and giving it back, Return and Space clicking, a pointer press hiding it, an input field keeping its
// keys, and the ring drawn around the focused element.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/input_field.hpp"
#include "platform/ui/selectable.hpp"
#include "ui_fixture.hpp"

namespace orchard {
namespace {

const std::string kCanvas = "CamShake/Main Camera/Canvas/";

class FocusTest : public UiFixture {
 protected:
  FocusTest() { Load("scenes/focus.json"); }

  // The name of the focused element's object; "" with no focus shown.
  std::string Focused() {
    const Selectable* element = ui.events().focused();
    return element ? element->gameObject().name : "";
  }
  // A frame in which `key` goes down; whether the key was still down for the game after the UI.
  bool Press(Key key) {
    input.BeginFrame();
    input.PressKey(key);
    ui.Process(input);
    const bool left = input.keyDown(key);
    runtime.RunFrame(1.0 / 60);
    return left;
  }
  void Walk(const std::vector<std::pair<Key, const char*>>& steps) {
    for (const auto& [key, expected] : steps) {
      SCOPED_TRACE(std::string(KeyName(key)) + " to " + expected);
      EXPECT_FALSE(Press(key)) << "a navigation key is the UI's";
      EXPECT_EQ(Focused(), expected);
    }
  }
  GameObject& Panel() { return runtime.scene().Find(kCanvas.substr(0, kCanvas.size() - 1))->transform().Find("Panel")->gameObject(); }
  DrawList Overlay() {
    DrawList list;
    runtime.services().get<FrameOverlay>()->AppendOverlay(runtime, list);
    return list;
  }
};

TEST_F(FocusTest, TabWalksTheReachableElementsInTreeOrderThroughNoFocus) {
  // Hidden is inactive, Locked not interactable, Covered lies under a picture: none is a stop.
  Frame();
  EXPECT_EQ(Focused(), "") << "no focus before a navigation key";
  Walk({{Key::Tab, "A"}, {Key::Tab, "B"}, {Key::Tab, "C"}, {Key::Tab, "Field"}, {Key::Tab, ""}, {Key::Tab, "A"},
        {Key::BackTab, ""}, {Key::BackTab, "Field"}, {Key::BackTab, "C"}});
}

TEST_F(FocusTest, ArrowsGoToTheNearestElementOnThatSideAndStayWhereThereIsNone) {
  // A and B share a row over C, then the field below; the first arrow focuses the first element.
  Walk({{Key::Down, "A"}, {Key::Left, "A"}, {Key::Right, "B"}, {Key::Right, "B"}, {Key::Down, "C"}, {Key::Up, "A"},
        {Key::Down, "C"}, {Key::Down, "Field"}, {Key::Down, "Field"}});
}

TEST_F(FocusTest, APanelTakesTheFocusAndGivesItBackWhenItCloses) {
  // B has the focus when the panel opens over everything; Tab then stays inside the panel (passing through
  // no focus forgets nothing), and its Close button, clicked by Return, hands the focus back to B.
  Walk({{Key::Tab, "A"}, {Key::Tab, "B"}});
  Panel().SetActive(true);
  Frame();
  EXPECT_EQ(Focused(), "Ok");
  Walk({{Key::Tab, "Close"}, {Key::Tab, ""}, {Key::Tab, "Ok"}, {Key::Up, "Ok"}, {Key::Down, "Close"}});
  auto* closer = Object(kCanvas + "Panel/Close").GetComponent<PanelCloser>();
  EXPECT_FALSE(Press(Key::Return)) << "the click takes the key";
  EXPECT_EQ(closer->calls, 1);
  EXPECT_FALSE(Panel().activeSelf());
  Frame();
  EXPECT_EQ(Focused(), "B");
}

TEST_F(FocusTest, ReturnAndSpaceClickTheFocusedElementAndAreTheGamesWithoutAFocus) {
  Panel().SetActive(true);
  EXPECT_TRUE(Press(Key::Space)) << "no focus shown: Space is the game's";
  EXPECT_TRUE(Panel().activeSelf());
  Walk({{Key::Tab, "Ok"}, {Key::Tab, "Close"}});
  ObjectRef close = Object(kCanvas + "Panel/Close");
  EXPECT_FALSE(Press(Key::Space));
  EXPECT_EQ(close->GetComponent<PanelCloser>()->calls, 1);
  EXPECT_EQ(ui.events().selected(), close) << "selected, as a press would";
}

TEST_F(FocusTest, APointerPressHidesTheFocusAndItsRing) {
  // The ring is the overlay's last quads, around the focused element; after a press elsewhere neither
  // focus nor ring is left, and the next Tab starts from the first element again.
  const size_t unfocused = Overlay().items.size();
  Walk({{Key::Tab, "A"}, {Key::Tab, "B"}});
  DrawList focused = Overlay();
  ASSERT_GT(focused.items.size(), unfocused);
  WorldRect ring{1e9f, 1e9f, -1e9f, -1e9f};
  for (size_t i = unfocused; i < focused.items.size(); ++i)
    for (const DrawVertex& v : focused.items[i].triangles) {
      ring.left = std::min(ring.left, v.position.x);
      ring.right = std::max(ring.right, v.position.x);
      ring.bottom = std::min(ring.bottom, v.position.y);
      ring.top = std::max(ring.top, v.position.y);
    }
  Vec3 b = Object(kCanvas + "B").transform().position();
  EXPECT_TRUE(ring.Contains({b.x, b.y}));
  EXPECT_FALSE(ring.Contains({-b.x, b.y})) << "around B, not A";

  Tap(ScreenOf(0, -600));
  EXPECT_EQ(Focused(), "");
  EXPECT_EQ(Overlay().items.size(), unfocused);
  Walk({{Key::Tab, "A"}});
}

TEST_F(FocusTest, AFieldBeingEditedKeepsTheKeysUntilReturnEndsTheEditing) {
  auto* field = Object(kCanvas + "Field").GetComponent<InputField>();
  Walk({{Key::Tab, "A"}, {Key::Tab, "B"}, {Key::Tab, "C"}, {Key::Tab, "Field"}});
  Press(Key::Return);
  EXPECT_TRUE(field->isSelected()) << "Return on the field starts the editing";
  EXPECT_TRUE(Press(Key::Tab)) << "Tab is not the focus's while editing";
  EXPECT_EQ(Focused(), "Field");
  Frame([](InputState& in) { in.AddText("ab"); });
  Press(Key::Return);
  EXPECT_EQ(field->text(), "ab");
  EXPECT_FALSE(field->isSelected()) << "Return ends the editing, and does not start it again";
  Walk({{Key::Tab, ""}});
}

}  // namespace
}  // namespace orchard
