/*
 * Vibrates the device in browser builds and shakes the main camera; the VibrationSwitch service
 * turns off only the vibration and its log line, not the shake.
 */
#include "platform/render/vibration.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/core/runtime.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/camera_shake.hpp"

namespace orchard {

void Vibrate(Runtime& runtime) {
  const VibrationSwitch* choice = runtime.services().get<VibrationSwitch>();
  // With no VibrationSwitch registered, vibration counts as on.
  if (!choice || choice->on) {
    runtime.log().Info("vibrate");
#ifdef __EMSCRIPTEN__
    // Phones' browsers vibrate; the others have no navigator.vibrate or ignore it.
    EM_ASM({ if (navigator.vibrate) navigator.vibrate(150); });
#endif
  }
  Camera* camera = Camera::main(runtime.scene());
  // The shake may sit on the camera's object or a parent; without one, nothing moves.
  CameraShake* shake = camera ? camera->gameObject().GetComponentInParent<CameraShake>() : nullptr;
  if (shake && shake->isActiveAndEnabled()) shake->ShakeOnce(0.6f, 40.0f, 0.0f, 0.15f);
}

}  // namespace orchard
