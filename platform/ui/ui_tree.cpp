#include "platform/ui/ui_tree.hpp"

#include <algorithm>
#include <functional>

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/scroll_list.hpp"

namespace orchard {
namespace {

std::optional<WorldRect> Intersect(const std::optional<WorldRect>& a, const WorldRect& b) {
  if (!a) return b;
  return WorldRect{std::max(a->left, b.left), std::max(a->bottom, b.bottom), std::min(a->right, b.right),
                   std::min(a->top, b.top)};
}

bool EnabledComponent(const LayoutController* controller) {
  const auto* component = dynamic_cast<const Component*>(controller);
  return component && component->enabled() && !component->markedForDestroy();
}

void Visit(GameObject& object, const LocalRect& parentRect, const UiNode& parent, std::vector<UiNode>& out) {
  UiNode node{&object, object.GetComponent<RectTransform>(), parent.clip, parent.press, parent.depth + 1};
  if (node.rect) node.rect->LayOut(parentRect);
  LocalRect own = node.rect ? node.rect->rect() : LocalRect{};
  for (LayoutController* controller : object.GetComponents<LayoutController>())
    if (EnabledComponent(controller)) controller->ArrangeChildren(own);
  if (const Button* button = object.GetComponent<Button>(); button && button->enabled() && button->drawScale() != 1) {
    Vec3 centre = object.transform().position();
    float f = button->drawScale();
    node.press = parent.press.After({f, Vec2{centre.x, centre.y} * (1 - f)});
  }
  out.push_back(node);
  UiNode below = node;
  if (const ScrollList* list = object.GetComponent<ScrollList>(); list && list->enabled() && node.rect)
    below.clip = Intersect(node.clip, BoundsOf(node.WorldCorners(own)));
  for (Transform* child : object.transform().children()) {
    GameObject& next = child->gameObject();
    if (next.activeSelf() && !next.markedForDestroy()) Visit(next, own, below, out);
  }
}

}  // namespace

WorldQuad UiNode::WorldCorners(const LocalRect& local) const {
  const Transform& at = object->transform();
  auto world = [&](float x, float y) {
    Vec3 p = at.TransformPoint({x, y, 0});
    return press.Apply({p.x, p.y});
  };
  return {{world(local.xMin, local.yMin), world(local.xMax(), local.yMin), world(local.xMax(), local.yMax()),
           world(local.xMin, local.yMax())}};
}

Vec2 UiNode::LocalFromWorld(Vec2 world) const {
  Vec3 local = object->transform().InverseTransformPoint({world.x, world.y, object->transform().position().z});
  return {local.x, local.y};
}

std::vector<UiNode> CollectUi(const Scene& scene) {
  std::vector<Canvas*> canvases;
  scene.ForEachComponent<Canvas>(std::function<void(Canvas&)>([&](Canvas& canvas) {
    if (!canvas.isActiveAndEnabled()) return;
    // A canvas inside another is drawn as part of the outer one.
    Transform* parent = canvas.transform().parent();
    if (parent && parent->gameObject().GetComponentInParent<Canvas>()) return;
    canvases.push_back(&canvas);
  }));
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  std::vector<UiNode> nodes;
  for (Canvas* canvas : canvases) {
    canvas->FitToCamera();
    GameObject& root = canvas->gameObject();
    UiNode node{&root, nullptr, std::nullopt, {}, 0};
    nodes.push_back(node);
    for (Transform* child : root.transform().children()) {
      GameObject& next = child->gameObject();
      if (next.activeSelf() && !next.markedForDestroy()) Visit(next, Canvas::ReferenceRect(), node, nodes);
    }
  }
  return nodes;
}

}  // namespace orchard
