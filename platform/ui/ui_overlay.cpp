/*
 * Rebuilds the UI's share of the frame on each call. The tree is laid out, collected once, and
 * walked in that order, so entries appended later are drawn over earlier ones. The same node list
 * serves the focus ring at the end, so the two passes agree on what is shown.
 */
#include "platform/ui/ui_overlay.hpp"

#include "platform/core/runtime.hpp"
#include "platform/ui/focus_ring.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/outline.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/ui_events.hpp"
#include "platform/ui/ui_tree.hpp"

namespace orchard {

void UiOverlay::AppendOverlay(Runtime& runtime, DrawList& list) {
  LayOutUi(runtime.scene());  // the game may have changed sizes and texts since the UI phase
  const std::vector<UiNode> nodes = CollectUi(runtime.scene());
  for (const UiNode& node : nodes) {
    GameObject& object = *node.object;
    const Selectable* selectable = object.GetComponent<Selectable>();
    Color state = selectable && selectable->enabled() ? selectable->stateColor() : Color{};
    const Outline* outline = object.GetComponent<Outline>();
    for (Graphic* graphic : object.GetComponents<Graphic>()) {
      if (!graphic->enabled()) continue;
      Color color = Multiply(graphic->color, state);
      if (outline && outline->enabled()) {
        // The distance is in the object's local units. Subtracting the transformed origin leaves a
        // world shift that carries scale and rotation but not position: distance (2, 1) at world
        // scale 3, unrotated, gives (-6, 3) for sign (-1, 1).
        Vec3 origin = object.transform().TransformPoint({0, 0, 0});
        Color effect = outline->effectColor;
        // The outline fades with its graphic: alpha 0.5 over 0.4 gives 0.2.
        effect.a *= color.a;
        for (Vec2 sign : {Vec2{1, 1}, Vec2{-1, 1}, Vec2{1, -1}, Vec2{-1, -1}}) {
          Vec3 moved = object.transform().TransformPoint(
              {outline->effectDistance.x * sign.x, outline->effectDistance.y * sign.y, 0});
          graphic->AppendTo(list, node, effect, {moved.x - origin.x, moved.y - origin.y});
        }
      }
      graphic->AppendTo(list, node, color, {});
    }
    if (const InputField* field = object.GetComponent<InputField>(); field && field->enabled())
      field->AppendCaret(list, node.clip);
  }
  // Over everything: what lies on top of the focused element does not hide where the focus is.
  const auto* events = runtime.services().get<UiEvents>();
  if (const Selectable* focused = events ? events->focused() : nullptr)
    for (const UiNode& node : nodes)
      if (node.object == &focused->gameObject()) AppendFocusRing(list, node);
}

}  // namespace orchard
