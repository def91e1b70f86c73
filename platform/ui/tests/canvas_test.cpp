// The canvas layout, hit-testing front to back, the selected element and click handlers, on a real scene.
#include <gtest/gtest.h>

#include "platform/ui/button.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_tree.hpp"
#include "ui_fixture.hpp"

namespace orchard {
namespace {

constexpr float kUnitsPerPixel = 10.0f / 1920;
const char* kPanel = "CamShake/Main Camera/Canvas/Panel";
const char* kClose = "CamShake/Main Camera/Canvas/Panel/Close";
const char* kName = "CamShake/Main Camera/Canvas/Panel/Name";

class CanvasTest : public UiFixture {
 protected:
  CanvasTest() { Load("scenes/panel.json"); }
};

TEST_F(CanvasTest, ScalesTheReferenceLayoutToTheCameraAndMovesWithIt) {
  // The close button sits 300 reference pixels below the panel's centre; the HUD text hangs 20 below the top.
  Vec3 close = Object(kClose).transform().position();
  EXPECT_NEAR(close.x, 0, 1e-4);
  EXPECT_NEAR(close.y, -300 * kUnitsPerPixel, 1e-4);
  EXPECT_NEAR(Object("CamShake/Main Camera/Canvas/HudText").transform().position().y, (960 - 20) * kUnitsPerPixel, 1e-4);
  // A camera moved (as its shake moves it) carries the canvas along.
  Object("CamShake").transform().SetLocalPosition({1, 2, 0});
  Frame();
  close = Object(kClose).transform().position();
  EXPECT_NEAR(close.x, 1, 1e-4);
  EXPECT_NEAR(close.y, 2 - 300 * kUnitsPerPixel, 1e-4);
  // ... and a press at the same place on the screen still hits the button.
  Tap(ScreenOf(0, -300));
  EXPECT_FALSE(Object("CamShake/Main Camera/Canvas").transform().Find("Panel")->gameObject().activeSelf());
}

TEST_F(CanvasTest, MovedOrPlacedObjectsKeepTheirPlace) {
  // Code moving a laid-out object moves its anchoredPosition along; a clone put under the canvas at a point
  // stays at that point.
  GameObject& close = Object(kClose);
  close.transform().SetLocalPosition({100, -300, 0});
  Frame();
  EXPECT_FLOAT_EQ(close.GetComponent<RectTransform>()->anchoredPosition.x, 100);
  EXPECT_FLOAT_EQ(close.transform().localPosition().x, 100);
  GameObject* copy = runtime.scene().Instantiate(ObjectRef(Object("CamShake/Main Camera/Canvas/Behind")),
                                                 Vec3{1, 1, 0}, Vec3{});
  copy->transform().SetParent(&Object("CamShake/Main Camera/Canvas").transform(), true);
  Frame();
  EXPECT_NEAR(copy->transform().position().x, 1, 1e-4);
  EXPECT_NEAR(copy->transform().position().y, 1, 1e-4);
}

TEST_F(CanvasTest, HitsFrontToBackAndKeepsTheSelectionUntilAPressElsewhere) {
  // The panel lies over the "Behind" button: a press there hits the panel, which blocks taps.
  Tap(ScreenOf(0, 300));
  EXPECT_FALSE(ui.events().selected());
  EXPECT_TRUE(ui.events().pressBeganOverUi());

  Tap(ScreenOf(0, 150));
  EXPECT_EQ(ui.events().selected(), ObjectRef(Object(kName)));
  EXPECT_EQ(input.selected(), ObjectRef(Object(kName)));
  Frame();
  EXPECT_EQ(input.selected(), ObjectRef(Object(kName))) << "a frame without a press keeps the selection";

  // The HUD text is no raycast target: a press on it is a press on nothing, which clears the selection.
  Tap(ScreenOf(0, 960 - 60));
  EXPECT_FALSE(input.selected());
  EXPECT_FALSE(ui.events().pressBeganOverUi());

  // A HUD bar (a slider that is not interactable) neither selects nor blocks.
  Tap(ScreenOf(0, -960 + 120));
  EXPECT_FALSE(input.selected());
  EXPECT_FALSE(ui.events().pressBeganOverUi());

  // A button that is not interactable is not selected, but the panel under the press still blocks it.
  Tap(ScreenOf(300, 300));
  EXPECT_FALSE(input.selected());
  EXPECT_TRUE(ui.events().pressBeganOverUi());
}

TEST_F(CanvasTest, ClickFiresOnReleaseOverThePressedButtonOnly) {
  auto* closer = Object(kClose).GetComponent<PanelCloser>();
  Frame([](InputState& in) { in.PressPointer(ScreenOf(0, -300)); });
  EXPECT_TRUE(Object(kClose).GetComponent<Button>()->isPressed());
  Frame([](InputState& in) { in.ReleasePointer(ScreenOf(300, -300)); });  // released beside it
  EXPECT_EQ(closer->calls, 0);

  Frame([](InputState& in) { in.PressPointer(ScreenOf(0, -300)); });
  Frame([](InputState& in) { in.ReleasePointer(ScreenOf(10, -290)); });
  EXPECT_EQ(closer->calls, 1);
}

TEST_F(CanvasTest, ButtonBindingPassesASceneObjectAndAFailingHandlerDoesNotStopTheNext) {
  // The first handler names a method PanelCloser lacks; the second closes the panel it is given.
  GameObject& panel = Object(kPanel);
  auto* closer = Object(kClose).GetComponent<PanelCloser>();
  Tap(ScreenOf(0, -300));
  EXPECT_EQ(closer->calls, 1);
  EXPECT_EQ(closer->closed, ObjectRef(panel));
  EXPECT_FALSE(panel.activeSelf());
}

TEST_F(CanvasTest, ClickByPathRunsTheHandlersAndRefusesWhatCannotBeClicked) {
  ObjectRef close = Object(kClose);
  ui.events().Click(kClose);
  EXPECT_FALSE(Object("CamShake/Main Camera/Canvas").transform().Find("Panel")->gameObject().activeSelf());
  EXPECT_EQ(ui.events().selected(), close);
  Frame();
  EXPECT_FALSE(ui.events().selected()) << "a hidden element is no longer selected";
  for (const char* path : {"CamShake/Main Camera/Canvas/Nothing", "CamShake/Main Camera/Canvas/HudText", kClose})
    EXPECT_THROW(ui.events().Click(path), std::runtime_error) << path;  // the last one is hidden now
}

TEST_F(CanvasTest, ClickByPathRefusesAButtonThatIsNotInteractable) {
  try {
    ui.events().Click("CamShake/Main Camera/Canvas/Panel/Locked");
    FAIL() << "clicked a button that is not interactable";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("Panel/Locked"), std::string::npos) << error.what();
  }
}

TEST_F(CanvasTest, InputFieldTakesTypedTextUpToItsLimit) {
  auto* field = Object(kName).GetComponent<InputField>();
  GameObject& hint = Object("CamShake/Main Camera/Canvas/Panel/Name/Hint");
  EXPECT_TRUE(hint.activeSelf());
  Frame([](InputState& in) { in.AddText("王小"); });
  EXPECT_EQ(field->text(), "") << "not selected yet";
  Tap(ScreenOf(0, 150));
  Frame([](InputState& in) {
    in.AddText("王小");
    in.AddText("明明亮");
  });
  EXPECT_EQ(field->text(), "王小明明");
  EXPECT_EQ(Object("CamShake/Main Camera/Canvas/Panel/Name/Text").GetComponent<Text>()->text, "王小明明");
  EXPECT_FALSE(hint.activeSelf());
  Frame([](InputState& in) { in.PressKey(Key::Backspace); });
  EXPECT_EQ(field->text(), "王小明");
  Frame([](InputState& in) { in.PressKey(Key::Return); });
  EXPECT_FALSE(input.selected());
  Frame([](InputState& in) { in.AddText("x"); });
  EXPECT_EQ(field->text(), "王小明");
}

TEST_F(CanvasTest, InputFieldShowsACompositionUntilCommittedAndTakesThePageEditsInOrder) {
  auto* field = Object(kName).GetComponent<InputField>();
  const Text* shown = Object("CamShake/Main Camera/Canvas/Panel/Name/Text").GetComponent<Text>();
  GameObject& hint = Object("CamShake/Main Camera/Canvas/Panel/Name/Hint");
  const int taps = ui.events().textTaps();
  Tap(ScreenOf(0, 150));
  EXPECT_EQ(ui.events().textTaps(), taps + 1);
  Frame([](InputState& in) { in.SetComposition("xiao"); });
  EXPECT_EQ(field->text(), "") << "a composition is not taken before it is committed";
  EXPECT_EQ(shown->text, "xiao");
  EXPECT_FALSE(hint.activeSelf());
  Frame([](InputState& in) {
    in.SetComposition("");
    in.AddText("小明");
  });
  EXPECT_EQ(field->text(), "小明");
  Frame([](InputState& in) { in.SetComposition("wangwu"); });
  EXPECT_EQ(shown->text, "小明wa") << "the composition shows no further than the limit";
  // "小明" edited to "小红朋友啊": one erased, then the rest inserted, cut to the limit.
  Frame([](InputState& in) {
    in.SetComposition("");
    in.AddEdit({1, "红朋友啊"});
  });
  EXPECT_EQ(field->text(), "小红朋友");
  EXPECT_EQ(ui.events().editedText(), "小红朋友");
  Tap(ScreenOf(0, 150));
  EXPECT_EQ(ui.events().textTaps(), taps + 2) << "a tap on the selected field asks for the keyboard again";
}

TEST_F(CanvasTest, SliderValueIsClampedAndStretchesItsFill) {
  auto* slider = Object("CamShake/Main Camera/Canvas/Bar").GetComponent<Slider>();
  auto* fill = Object("CamShake/Main Camera/Canvas/Bar/Fill").GetComponent<RectTransform>();
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  EXPECT_FLOAT_EQ(fill->rect().width, 150);
  for (auto [written, kept] : {std::pair{1.7f, 1.0f}, {-0.5f, 0.0f}, {0.6f, 0.6f}}) {
    slider->SetValue(written);
    Frame();
    EXPECT_FLOAT_EQ(slider->value(), kept);
    EXPECT_NEAR(fill->rect().width, 600 * kept, 1e-3);
  }
}

// Where `text` draws itself in its own rectangle this frame (its local units), and at what size.
LocalRect DrawnText(const Scene& scene, Text& text) {
  LayOutUi(scene);
  for (const UiNode& node : CollectUi(scene)) {
    if (node.object != &text.gameObject()) continue;
    DrawList list;
    text.AppendTo(list, node, text.color, {});
  }
  return text.lastTextBounds();
}

TEST_F(CanvasTest, ABestFitTextShrinksToItsRectangleThenGivesWayToAnEllipsis) {
  // A 400 x 100 text at 60 pixels: a short text keeps its size; a longer one shrinks to fit; one too long
  // at two thirds of the size is cut and ends in "…"; without bestFit it overflows.
  Text& text = *Object("CamShake/Main Camera/Canvas/HudText").GetComponent<Text>();
  RectTransform& rect = *text.gameObject().GetComponent<RectTransform>();
  rect.sizeDelta = {400, 100};
  text.fontSize = 60;
  text.wrap = false;
  text.outlineWidth = 2;
  text.text = "Level 12";
  const float natural = DrawnText(runtime.scene(), text).height;
  text.bestFit = true;
  EXPECT_FLOAT_EQ(DrawnText(runtime.scene(), text).height, natural);
  text.text = "Level 1000000 coins";
  LocalRect fitted = DrawnText(runtime.scene(), text);
  EXPECT_LE(fitted.width + 4, 400);
  EXPECT_LT(fitted.height, natural);
  EXPECT_GT(fitted.height, natural * 2 / 3 - 2) << "not below two thirds of the size";
  text.text = "WWWWWWWWWWWWWWWWWWWWWWWW";
  fitted = DrawnText(runtime.scene(), text);
  EXPECT_LE(fitted.width + 4, 400);
  EXPECT_GT(fitted.height, natural * 2 / 3 - 2);
  EXPECT_EQ(text.text, "WWWWWWWWWWWWWWWWWWWWWWWW") << "the text itself is kept";
  text.bestFit = false;
  EXPECT_GT(DrawnText(runtime.scene(), text).width, 400);
}

}  // namespace
}  // namespace orchard
