#pragma once
// The player's sound and vibration choices (the settings panel's switches). Both are on until the player
// turns them off; each choice is kept in the settings store ("SoundOn", "VibrationOn": 1 or 0), applied
// at once and again when the scene loads: sound off sets the audio's master gain to 0, so every clip is
// silent whoever plays it; vibration off stops the device's vibration (the camera shake stays). The
// switches' labels show the current choice.

#include <string>

#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/render/vibration.hpp"

namespace orchard {

class DeviceSettings : public Component {
 public:
  static constexpr const char* kSoundKey = "SoundOn";
  static constexpr const char* kVibrationKey = "VibrationOn";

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

 private:
  void keep(const char* key, bool on);
  void apply();

  bool sound_ = true;
  VibrationSwitch vibration_;
};

}  // namespace orchard
