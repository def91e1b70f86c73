/*
 * Scales a canvas so that the reference screen's height fills its camera's view: a view 9.6 world
 * units high gives 9.6 / 1920 = 0.005.
 */
#include "platform/ui/canvas.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/camera.hpp"

namespace orchard {

void Canvas::FitToCamera() {
  const Camera* camera = gameObject().GetComponentInParent<Camera>();
  View view = camera ? camera->view() : MainView(gameObject().scene());
  float scale = view.world.height() / kReferenceHeight;
  Vec3 current = transform().localScale();
  // An unchanged scale is not written again.
  if (!(current == Vec3{scale, scale, 1})) transform().SetLocalScale({scale, scale, 1});
}

}  // namespace orchard
