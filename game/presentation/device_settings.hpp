#pragma once
// The player's sound, vibration and language choices (the settings panel's switches). Sound and vibration
// are on until the player turns them off; the language is Chinese until English is chosen. Each choice is
// kept in the settings store ("SoundOn", "VibrationOn": 1 or 0; "Language": "zh" or "en"), applied at once
// and again when the scene loads: sound off sets the audio's master gain to 0, so every clip is silent
// whoever plays it; vibration off stops the device's vibration (the camera shake stays); the language is the
// TextCatalogue's, so every text on screen shows in it from the next frame. The switches' labels show the
// current choice (the language row reads "中文 / English" in both).

#include <string>

#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/render/vibration.hpp"
#include "platform/ui/text_catalogue.hpp"

namespace orchard {

class DeviceSettings : public Component {
 public:
  static constexpr const char* kSoundKey = "SoundOn";
  static constexpr const char* kVibrationKey = "VibrationOn";
  static constexpr const char* kLanguageKey = "Language";

  ObjectRef panel;           // the settings panel, which OpenPanel shows
  ObjectRef soundLabel;      // a Text showing soundOn or soundOff
  ObjectRef vibrationLabel;  // a Text showing vibrationOn or vibrationOff
  std::string soundOn, soundOff, vibrationOn, vibrationOff;

  static void Methods(MethodTable<DeviceSettings>& m);
  void VisitFields(FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;

  void OpenPanel();
  void ToggleSound();
  void ToggleVibration();
  // Chinese to English and back.
  void ToggleLanguage();

 private:
  void keep(const char* key, bool on);
  void apply();

  bool sound_ = true;
  std::string language_ = TextCatalogue::kChinese;
  VibrationSwitch vibration_;
};

}  // namespace orchard
