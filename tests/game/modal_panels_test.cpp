// The panels that stop the play on the real level scene: a full-screen backdrop under each takes every
// press, no tap or space bar throws behind them, the home button and the back key do nothing while a
// panel is open or a game over is on its way, panels draw over the cut labels, and each has a title.

#include <string>

#include <gtest/gtest.h>

#include "game/play/round/modal_panel.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_tree.hpp"
#include "tests/game/ring_staging.hpp"

namespace orchard {
namespace {

// Every panel of the level scene that stops the play (later panels join this list with their scene).
const char* const kModalPanels[] = {"LevComp", "GameOver", "ExitMen", "QuitGame", "InterPopup", "AvatarPanel", "LeadBoard"};

// Presses outside each panel's own buttons: the four corners, the play area, the home button, the HUD.
const Vec2 kPressesBehind[] = {{30, 30}, {1050, 30}, {30, 1890}, {1050, 1890}, {540, 1650}, {120, 490}, {540, 100}};

class ModalPanelScenario : public RingScene, public ::testing::WithParamInterface<const char*> {};

TEST_P(ModalPanelScenario, PressesAnywhereBehindThePanelAndTheSpaceBarThrowNothing) {
  // A play runs; the panel opens; presses all over the screen and the space bar throw no knife and open
  // nothing behind it; once it is closed the next tap throws.
  Start();
  StartPlayWithoutRing();
  GameObject& panel = Ui(GetParam());
  panel.SetActive(true);
  Frame();
  for (Vec2 press : kPressesBehind) {
    Tap(press);
    Frame();
  }
  KeyFrame(Key::Space);
  Frames(2);
  EXPECT_EQ(Throws(), 0);
  EXPECT_FALSE(knife().clicked);
  if (std::string(GetParam()) != "ExitMen") {
    EXPECT_FALSE(Ui("ExitMen").activeSelf()) << "the home button behind the panel answered";
  }
  panel.SetActive(false);
  Frame();
  Tap();
  EXPECT_EQ(Throws(), 1) << "with the panel closed a tap throws again";
}

TEST_P(ModalPanelScenario, TheBackdropDimsTheWholeScreenUnderThePanelAndIsGoneWithIt) {
  // The backdrop covers the reference screen, is drawn just before its panel and closes with it.
  Start();
  Frames(2);
  GameObject& panel = Ui(GetParam());
  panel.SetActive(true);
  Frame();
  ModalPanel* modal = panel.GetComponent<ModalPanel>();
  ASSERT_NE(modal, nullptr);
  GameObject* backdrop = modal->backdrop().get();
  ASSERT_NE(backdrop, nullptr);
  EXPECT_TRUE(backdrop->activeInHierarchy());
  const auto nodes = CollectUi(runtime().scene());
  size_t backdropAt = nodes.size(), panelAt = nodes.size();
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].object == backdrop) backdropAt = i;
    if (nodes[i].object == &panel) panelAt = i;
  }
  ASSERT_LT(backdropAt, panelAt);
  for (size_t i = panelAt + 1; i < nodes.size(); ++i)
    EXPECT_TRUE(nodes[i].object->transform().IsChildOf(panel.transform())) << nodes[i].object->path() << " draws over the panel";
  const WorldRect screen = BoundsOf(nodes[0].WorldCorners(Canvas::ReferenceRect()));
  const WorldRect dim = BoundsOf(nodes[backdropAt].WorldCorners(nodes[backdropAt].rect->rect()));
  EXPECT_LE(dim.left, screen.left);
  EXPECT_GE(dim.right, screen.right);
  EXPECT_LE(dim.bottom, screen.bottom);
  EXPECT_GE(dim.top, screen.top);
  panel.SetActive(false);
  EXPECT_FALSE(backdrop->activeInHierarchy());
}

TEST_P(ModalPanelScenario, ThePanelHasATitle) {
  // Each panel's title ribbon carries a text.
  Start();
  Transform* title = Ui(GetParam()).transform().Find("Title");
  if (!title) title = Ui(GetParam()).transform().Find("Box/Title");
  ASSERT_NE(title, nullptr) << GetParam() << " has no Title";
  const Text* text = title->gameObject().GetComponent<Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_FALSE(text->text.empty());
}

INSTANTIATE_TEST_SUITE_P(EveryPanel, ModalPanelScenario, ::testing::ValuesIn(kModalPanels));

class PanelRules : public RingScene {};

TEST_F(PanelRules, TheHomeButtonAndTheBackKeyDoNothingOverAPanelOrWhileAGameOverIsOnItsWay) {
  // Level complete open, then game-over panel open, then the last life just lost: the home button opens
  // neither the exit nor the quit question, nor does the back key over the level-complete panel (over
  // the game-over panel it answers "不用了", see the back key tests).
  Start();
  StartPlayWithoutRing();
  for (const char* open : {"LevComp", "GameOver"}) {
    Ui(open).SetActive(true);
    Frame();
    if (std::string(open) == "LevComp") KeyFrame(Key::Escape);
    gm().ButHomeClick();
    Frame();
    EXPECT_FALSE(Ui("ExitMen").activeSelf()) << open;
    EXPECT_FALSE(Ui("QuitGame").activeSelf()) << open;
    Ui(open).SetActive(false);
  }
  lives().ReductLife(lives().maxLife - 1);
  Tap();
  ASSERT_TRUE(RunUntil([&] { return gm().gameOverPending; }, 90));
  KeyFrame(Key::Escape);
  gm().ButHomeClick();
  Frame();
  EXPECT_FALSE(Ui("ExitMen").activeSelf());
  EXPECT_FALSE(Ui("QuitGame").activeSelf());
  ASSERT_TRUE(RunUntil([&] { return Ui("GameOver").activeSelf(); }, 60));
  EXPECT_FALSE(Ui("ExitMen").activeSelf()) << "the exit question never stacks on the game-over panel";
}

TEST_F(PanelRules, PanelsAndTheOverlayMessageDrawOverTheCutLabelsAndTheMessageMissesThem) {
  // A knife cuts fruits (labels "+N" show), the level-complete panel opens and a miss shows its message:
  // every label is drawn before the panel and the message, and no label's text overlaps the message.
  StartPlayWithRing();
  for (FruitBlastScript* fruit : Fruits()) Strike(knife(), fruit->gameObject());
  Frame();
  Ui("Vignette").SetActive(true);
  Ui("LevComp").SetActive(true);
  Frame();
  const auto nodes = CollectUi(runtime().scene());
  size_t lastLabel = 0, firstPanel = nodes.size(), message = nodes.size();
  std::vector<WorldRect> labels;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const GameObject& object = *nodes[i].object;
    const Text* text = object.GetComponent<Text>();
    if (text && text->text.starts_with("+")) {
      lastLabel = i;
      labels.push_back(BoundsOf(nodes[i].WorldCorners(nodes[i].rect->rect())));
    }
    if (object.GetComponent<ModalPanel>() && firstPanel == nodes.size()) firstPanel = i;
    if (object.path().ends_with("Vignette/Message")) message = i;
  }
  ASSERT_FALSE(labels.empty());
  ASSERT_LT(message, nodes.size());
  EXPECT_LT(lastLabel, firstPanel);
  EXPECT_LT(lastLabel, message);
  const WorldRect shown = BoundsOf(nodes[message].WorldCorners(nodes[message].rect->rect()));
  for (const WorldRect& label : labels) EXPECT_FALSE(label.Overlaps(shown)) << "a cut label under the overlay message";
}

}  // namespace
}  // namespace orchard
