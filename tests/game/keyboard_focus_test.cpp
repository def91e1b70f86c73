// The keyboard focus on the real level scene: the settings panel played by keys alone, a mouse player who
// never sees the focus, and Space throwing again once Tab has passed the last button.

#include <gtest/gtest.h>

#include "game/presentation/device_settings.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/text.hpp"
#include "tests/game/round_fixture.hpp"

namespace orchard {
namespace {

class KeyboardFocusScenario : public RoundScene {
 protected:
  // The path below the canvas of the focused element; "" with no focus shown.
  std::string Focused() {
    const Selectable* element = runtime().services().get<UiEvents>()->focused();
    if (!element) return "";
    std::string path = element->gameObject().name;
    for (const Transform* at = element->transform().parent(); at && at->gameObject().name != "Canvas"; at = at->parent())
      path = at->gameObject().name + "/" + path;
    return path;
  }
  // Tab until the focus is on `path` (below the canvas); false when a round of the stops missed it.
  bool TabTo(const std::string& path) {
    for (int i = 0; i < 40 && Focused() != path; ++i) KeyFrame(Key::Tab);
    return Focused() == path;
  }
  std::string Label(const std::string& path) { return Ui(path).GetComponent<Text>()->text; }
};

TEST_F(KeyboardFocusScenario, TheSettingsPanelOpensSwitchesTheSoundAndClosesByKeysAlone) {
  // Tab to the settings button and Return open the panel; the focus goes in, Return turns the sound off,
  // Down reaches the vibration switch, Escape closes the panel and the focus is back on the button.
  Start();
  Frames(2);
  EXPECT_EQ(Focused(), "") << "no focus before a navigation key";
  ASSERT_TRUE(TabTo("SettingsButton"));
  KeyFrame(Key::Return);
  EXPECT_TRUE(Open("Settings"));
  EXPECT_EQ(Throws(), 0);
  // The backdrop made at the opening covers the button from the next frame's layout on.
  ASSERT_TRUE(RunUntil([&] { return Focused() != "SettingsButton"; }, 30));
  EXPECT_EQ(Focused(), "Settings/Sound") << "the panel's first switch";
  Shot("settings_focus_sound");

  KeyFrame(Key::Return);
  EXPECT_EQ(store().GetInt(DeviceSettings::kSoundKey, -1), 0);
  EXPECT_EQ(Label("Settings/Sound/Text"), "声音：关");
  EXPECT_EQ(Focused(), "Settings/Sound");
  KeyFrame(Key::Down);
  EXPECT_EQ(Focused(), "Settings/Vibration");
  Shot("settings_focus_vibration");
  EXPECT_EQ(store().GetInt(DeviceSettings::kVibrationKey, -1), -1) << "moving the focus clicks nothing";

  KeyFrame(Key::Escape);
  EXPECT_FALSE(Open("Settings"));
  Frame();
  EXPECT_EQ(Focused(), "SettingsButton");
  KeyFrame(Key::Space);
  EXPECT_TRUE(Open("Settings")) << "Space clicks the focused button too";
  EXPECT_EQ(knife().Playable, 0) << "and starts no play";
}

TEST_F(KeyboardFocusScenario, AMousePlayerNeverSeesTheFocus) {
  // A tap opens the panel with no focus in it; a focus shown by Tab goes at the next tap.
  Start();
  Frames(2);
  Tap({100, 580});  // the settings button
  ASSERT_TRUE(Open("Settings"));
  Frames(10);
  EXPECT_EQ(Focused(), "");
  KeyFrame(Key::Escape);
  KeyFrame(Key::Tab);
  EXPECT_NE(Focused(), "");
  Tap({100, 580});
  EXPECT_TRUE(Open("Settings"));
  EXPECT_EQ(Focused(), "") << "a click leaves no focus";
  Frames(10);
  EXPECT_EQ(Focused(), "");
}

TEST_F(KeyboardFocusScenario, SpaceThrowsAgainOnceTabHasPassedTheLastButton) {
  // Tab past the last button leaves no focus; then Space is the knife's again: it starts a play and throws.
  Start();
  Frames(2);
  KeyFrame(Key::Tab);
  ASSERT_NE(Focused(), "");
  ASSERT_TRUE(TabTo(""));
  KeyFrame(Key::Space);
  EXPECT_EQ(knife().Playable, 1);
  Frames(2);
  KeyFrame(Key::Space);
  EXPECT_TRUE(RunUntil([&] { return Throws() == 1; }, 30));
}

}  // namespace
}  // namespace orchard
