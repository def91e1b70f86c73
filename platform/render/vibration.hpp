#pragma once
// The device's vibration.

namespace orchard {

class Runtime;

// Desktop stand-in for the device's vibration: a short shake of the main camera's CameraShake (when the
// scene has one) and the log line "vibrate".
void Vibrate(Runtime& runtime);

}  // namespace orchard
