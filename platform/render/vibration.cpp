/*
 * Turns a vibration request into a log line and one camera shake.
 */
#include "platform/render/vibration.hpp"

#include "platform/core/runtime.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/camera_shake.hpp"

namespace orchard {

void Vibrate(Runtime& runtime) {
  runtime.log().Info("vibrate");
  Camera* camera = Camera::main(runtime.scene());
  // With no main camera, or its shake missing or disabled, only the log line remains.
  CameraShake* shake = camera ? camera->gameObject().GetComponentInParent<CameraShake>() : nullptr;
  if (shake && shake->isActiveAndEnabled()) shake->ShakeOnce(0.6f, 40.0f, 0.0f, 0.15f);
}

}  // namespace orchard
