// The settings panel on the real level scene: opened from the main screen, its sound, vibration and language
// switches kept and applied, its social buttons, and the level-complete panel's share button.

#include <gtest/gtest.h>

#include "game/app/short_notice.hpp"
#include "game/presentation/device_settings.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/render/camera_shake.hpp"
#include "platform/render/vibration.hpp"
#include "platform/social/desktop_social.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/text_catalogue.hpp"
#include "tests/game/round_fixture.hpp"

namespace orchard {
namespace {

class SettingsPanelScenario : public RoundScene {
 protected:
  float MasterGain() { return runtime().services().get<AudioSystem>()->device().masterGain(); }
  std::string Label(const std::string& path) { return Ui(path).GetComponent<Text>()->text; }
  int Stored(const char* key) { return store().GetInt(key, -1); }
  const std::string& Clipboard() { return dynamic_cast<DesktopSocial&>(*runtime().services().get<SocialSdk>()).clipboard(); }
  std::string Notice() { return Ui(kCopiedNoticeName).GetComponent<Text>()->text; }
  int Shakes() { return Find("CamShake").GetComponent<CameraShake>()->shakeCount(); }
};

TEST_F(SettingsPanelScenario, ATapOnTheSettingsButtonOpensThePanelWithoutAThrowAndTheBackKeyClosesIt) {
  // The main screen's settings button is tapped (a pointer press, as touch and mouse give it), then Escape.
  Start();
  Frames(2);
  Tap({100, 580});  // the button's centre: 40 px from the left, 520 px from the top, 120 px wide
  EXPECT_TRUE(Open("Settings"));
  EXPECT_EQ(Label("Settings/Title"), "设置");
  EXPECT_EQ(Throws(), 0) << "the tap on the button throws no knife";
  Tap({540, 1650});
  EXPECT_EQ(Throws(), 0) << "a press outside the panel hits its backdrop";
  KeyFrame(Key::Escape);
  EXPECT_FALSE(Open("Settings"));
}

TEST_F(SettingsPanelScenario, SoundOffSilencesTheMasterGainAndIsKeptAndVibrationOffKeepsOnlyTheShake) {
  // Both switches start on; each click turns its choice over, writes it and applies it at once.
  Start();
  Frames(2);
  EXPECT_EQ(MasterGain(), 1.0f);
  Click("SettingsButton");
  EXPECT_EQ(Label("Settings/Sound/Text"), "声音：开");
  EXPECT_EQ(Label("Settings/Vibration/Text"), "振动：开");

  Click("Settings/Sound");
  EXPECT_EQ(MasterGain(), 0.0f);
  EXPECT_EQ(Stored(DeviceSettings::kSoundKey), 0);
  EXPECT_EQ(Label("Settings/Sound/Text"), "声音：关");
  EXPECT_EQ(LogCount("audio: master gain 0.00"), 1);

  Vibrate(runtime());
  EXPECT_EQ(LogCount("vibrate"), 1);
  Click("Settings/Vibration");
  EXPECT_EQ(Stored(DeviceSettings::kVibrationKey), 0);
  EXPECT_EQ(Label("Settings/Vibration/Text"), "振动：关");
  const int shakesBefore = Shakes();
  Vibrate(runtime());
  EXPECT_EQ(LogCount("vibrate"), 1) << "no device vibration once switched off";
  EXPECT_GT(Shakes(), shakesBefore) << "the camera still shakes";

  Click("Settings/Sound");
  EXPECT_EQ(MasterGain(), 1.0f);
  EXPECT_EQ(Stored(DeviceSettings::kSoundKey), 1);
}

TEST_F(SettingsPanelScenario, ChoicesAnEarlierRunKeptApplyAtLoad) {
  // An earlier run turned both off: the new run starts silent, without vibration, and the switches say so.
  PrepareStore([](SettingsStore& earlier) {
    earlier.SetInt(DeviceSettings::kSoundKey, 0);
    earlier.SetInt(DeviceSettings::kVibrationKey, 0);
  });
  Start();
  Frames(2);
  EXPECT_EQ(MasterGain(), 0.0f);
  Vibrate(runtime());
  EXPECT_EQ(LogCount("vibrate"), 0);
  EXPECT_EQ(Label("Settings/Sound/Text"), "声音：关");
  EXPECT_EQ(Label("Settings/Vibration/Text"), "振动：关");
}

TEST_F(SettingsPanelScenario, TheLanguageRowSwitchesEveryTextAtOnceAndTheChoiceOutlivesTheRun) {
  // The language row, which reads the same in both languages, turns the game to English and back: the
  // texts on screen and the ones code writes later show in the chosen words, and a new run keeps English.
  Start();
  Frames(2);
  const TextCatalogue* catalogue = runtime().services().get<TextCatalogue>();
  ASSERT_NE(catalogue, nullptr);
  auto shown = [&](const std::string& path) { return catalogue->Shown(Label(path)); };
  Click("SettingsButton");
  EXPECT_EQ(shown("Settings/Language/Text"), "中文 / English");
  EXPECT_EQ(shown("Settings/Title"), "设置");
  const int generation = catalogue->generation();

  Click("Settings/Language");
  EXPECT_EQ(store().GetString(DeviceSettings::kLanguageKey, ""), "en");
  EXPECT_GT(catalogue->generation(), generation) << "the texts on screen draw again";
  EXPECT_EQ(shown("Settings/Title"), "Settings");
  EXPECT_EQ(shown("Settings/Sound/Text"), "Sound: on");
  EXPECT_EQ(shown("HUD/LevelText"), "Level 1");
  EXPECT_FALSE(Ui("Settings/Language/Text").GetComponent<Text>()->catalogued) << "the row reads the same in both";
  Click("Settings/Sound");
  EXPECT_EQ(shown("Settings/Sound/Text"), "Sound: off");

  EndRun();
  Start();
  Frames(2);
  catalogue = runtime().services().get<TextCatalogue>();
  EXPECT_EQ(catalogue->language(), "en");
  EXPECT_EQ(shown("HUD/LevelText"), "Level 1");
  Click("SettingsButton");
  Click("Settings/Language");
  EXPECT_EQ(shown("Settings/Title"), "设置");
  EXPECT_EQ(store().GetString(DeviceSettings::kLanguageKey, ""), "zh");
}

TEST_F(SettingsPanelScenario, EachSocialButtonMakesItsCall) {
  // Login, share and invite in the settings panel, then the level-complete panel's share, on the desktop's
  // local network: what each puts on the clipboard and the notice it shows.
  Start();
  Frames(2);
  Click("SettingsButton");
  Shot("settings_panel");
  Click("Settings/Login");
  Frames(2);
  EXPECT_EQ(LogCount("FB is logged in"), 1);
  EXPECT_FALSE(Modules::myFBId.empty());

  struct Case {
    const char* button;
    const char* clipboard;
    const char* notice;
  };
  for (const Case& c : {Case{"Settings/Share", "Name - CAP - DES", "copied the post to the clipboard"},
                        Case{"Settings/Invite", "Invite your friends to join you: This game is awesome, join me. now.",
                             "copied the invitation to the clipboard"}}) {
    SCOPED_TRACE(c.button);
    Click(c.button);
    EXPECT_EQ(Clipboard(), c.clipboard);
    EXPECT_EQ(Notice(), c.notice);
  }
  Click("Settings/Close");
  EXPECT_FALSE(Open("Settings"));

  CompleteTheLevel();
  ASSERT_TRUE(Open("LevComp"));
  Shot("level_complete_share");
  Click("LevComp/Share");
  EXPECT_EQ(Notice(), "copied the link to the clipboard");
  EXPECT_NE(Clipboard().find("Orchard Rush - Throw knives"), std::string::npos) << Clipboard();
  EXPECT_TRUE(Open("LevComp")) << "sharing leaves the panel up";
}

}  // namespace
}  // namespace orchard
