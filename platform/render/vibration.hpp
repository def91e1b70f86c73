#pragma once
// The device's vibration.

namespace orchard {

class Runtime;

// The player's vibration choice, as a runtime service (whoever keeps the choice adds it); with none added
// the device vibrates.
struct VibrationSwitch {
  bool on = true;
};

// Desktop stand-in for the device's vibration: a short shake of the main camera's CameraShake (when the
// scene has one) and the log line "vibrate". With the vibration switched off only the shake remains: it is
// the play's feedback, not the device's.
void Vibrate(Runtime& runtime);

}  // namespace orchard
