/*
 * Works out which world rectangle a frame shows. MainView takes it from the main camera when the
 * scene has one and otherwise from a fixed view around the origin; both go through ViewAround, so
 * both have the same shape.
 */
#include "platform/render/camera.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"

namespace orchard {
namespace {

View ViewAround(Vec2 centre, float halfHeight, Color background) {
  float halfWidth = halfHeight * kViewAspect;
  return {{centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth, centre.y + halfHeight}, background};
}

}  // namespace

Vec2 View::WorldFromReference(Vec2 reference) const {
  // Reference y grows downward and world y upward, so y is subtracted from the top: reference (0,
  // 0) is the upper-left corner of the view.
  return {world.left + reference.x / kReferenceWidth * world.width(),
          world.top - reference.y / kReferenceHeight * world.height()};
}

View Camera::view() const {
  Vec3 at = transform().position();
  return ViewAround({at.x, at.y}, orthographicSize, backgroundColor);
}

Camera* Camera::main(const Scene& scene) {
  GameObject* object = scene.FindWithTag("MainCamera");
  return object ? object->GetComponent<Camera>() : nullptr;
}

View MainView(const Scene& scene) {
  if (const Camera* camera = Camera::main(scene)) return camera->view();
  // Half-height 5 matches the default orthographicSize of a Camera.
  return ViewAround({0, 0}, 5, View{}.background);
}

}  // namespace orchard
