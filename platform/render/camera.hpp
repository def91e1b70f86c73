#pragma once
// An orthographic camera. The main camera is the one on the object tagged "MainCamera"; it shows
// 2 × orthographicSize world units of height (10 by default) centred on its object's world position,
// in the 9:16 portrait shape (x from −2.8125 to 2.8125 at the default size). Rotation is ignored.

#include "platform/core/component.hpp"
#include "platform/render/view.hpp"

namespace orchard {

class Camera : public Component {
 public:
  float orthographicSize = 5;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

  void VisitFields(FieldVisitor& v) override {
    v.field("orthographicSize", orthographicSize);
    v.field("backgroundColor", backgroundColor);
  }

  // The world rectangle this camera shows now.
  View view() const;

  // The Camera of the active object tagged "MainCamera", or nullptr.
  static Camera* main(const Scene& scene);
};

}  // namespace orchard
