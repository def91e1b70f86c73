/*
 * Turns the scene's canvases into a flat list of nodes in two separate passes. The layout pass
 * writes rectangles from parent to child; the collecting pass reads them and hands clip, press
 * scaling and depth down the tree. Both passes start from the same canvas selection and skip the
 * same children, so collecting relies on the layout having run since the last change. Nodes hold
 * plain pointers into the scene and must not outlive its objects.
 */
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

// No earlier clip means `b` alone applies. Rectangles that do not overlap give an inverted result:
// 0..10 with 20..30 has left 20 and right 10.
std::optional<WorldRect> Intersect(const std::optional<WorldRect>& a, const WorldRect& b) {
  if (!a) return b;
  return WorldRect{std::max(a->left, b.left), std::max(a->bottom, b.bottom), std::min(a->right, b.right),
                   std::min(a->top, b.top)};
}

bool EnabledComponent(const LayoutController* controller) {
  const auto* component = dynamic_cast<const Component*>(controller);
  return component && component->enabled() && !component->markedForDestroy();
}

// The objects below a canvas that are shown: active themselves and not marked for destruction.
template <class Fn>
void ForEachShownChild(GameObject& object, Fn&& fn) {
  for (Transform* child : object.transform().children()) {
    GameObject& next = child->gameObject();
    if (next.activeSelf() && !next.markedForDestroy()) fn(next);
  }
}

// Every canvas that is active and enabled and not inside another (that one draws it), by sortingOrder.
std::vector<Canvas*> ShownCanvases(const Scene& scene) {
  std::vector<Canvas*> canvases;
  scene.ForEachComponent<Canvas>(std::function<void(Canvas&)>([&](Canvas& canvas) {
    if (!canvas.isActiveAndEnabled()) return;
    // The search starts at the parent so that a canvas cannot find itself.
    Transform* parent = canvas.transform().parent();
    if (parent && parent->gameObject().GetComponentInParent<Canvas>()) return;
    canvases.push_back(&canvas);
  }));
  // Stability keeps canvases of equal order as they were visited: A, B, C with orders 1, 0, 1
  // become B, A, C.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return canvases;
}

// The object's own rectangle must be settled before its layout groups divide it, and the groups
// must run before the recursion reads the children. Without a RectTransform the children get a
// default rectangle, not the grandparent's.
void LayOutObject(GameObject& object, const LocalRect& parentRect) {
  auto* rect = object.GetComponent<RectTransform>();
  if (rect) rect->LayOut(parentRect);
  LocalRect own = rect ? rect->rect() : LocalRect{};
  for (LayoutController* controller : object.GetComponents<LayoutController>())
    if (EnabledComponent(controller)) controller->ArrangeChildren(own);
  ForEachShownChild(object, [&](GameObject& child) { LayOutObject(child, own); });
}

void Visit(GameObject& object, const UiNode& parent, std::vector<UiNode>& out) {
  UiNode node{&object, object.GetComponent<RectTransform>(), parent.clip, parent.press, parent.depth + 1};
  LocalRect own = node.rect ? node.rect->rect() : LocalRect{};
  if (const Button* button = object.GetComponent<Button>(); button && button->enabled() && button->drawScale() != 1) {
    // Scaling by f about c is p × f + c × (1 - f): with f 0.9 and c 100, 100 stays put and 200
    // moves to 190. The centre is the unpressed one, so this scaling comes first and the parent's
    // is applied after it.
    Vec3 centre = object.transform().position();
    float f = button->drawScale();
    node.press = parent.press.After({f, Vec2{centre.x, centre.y} * (1 - f)});
  }
  out.push_back(node);
  // The narrowed clip goes into a copy because it holds for the list's descendants only; the
  // list's own node, already stored, keeps the clip it inherited.
  UiNode below = node;
  if (const ScrollList* list = object.GetComponent<ScrollList>(); list && list->enabled() && node.rect)
    below.clip = Intersect(node.clip, BoundsOf(node.WorldCorners(own)));
  ForEachShownChild(object, [&](GameObject& child) { Visit(child, below, out); });
}

}  // namespace

Vec2 UiNode::WorldPoint(Vec2 local) const {
  Vec3 p = object->transform().TransformPoint({local.x, local.y, 0});
  return press.Apply({p.x, p.y});
}

WorldQuad UiNode::WorldCorners(const LocalRect& local) const {
  return {{WorldPoint({local.xMin, local.yMin}), WorldPoint({local.xMax(), local.yMin}),
           WorldPoint({local.xMax(), local.yMax()}), WorldPoint({local.xMin, local.yMax()})}};
}

Vec2 UiNode::LocalFromWorld(Vec2 world) const {
  // Using the object's own z keeps the point at the object's depth before it is transformed back.
  Vec3 local = object->transform().InverseTransformPoint({world.x, world.y, object->transform().position().z});
  return {local.x, local.y};
}

void LayOutUi(const Scene& scene) {
  for (Canvas* canvas : ShownCanvases(scene)) {
    canvas->FitToCamera();
    ForEachShownChild(canvas->gameObject(), [](GameObject& child) { LayOutObject(child, Canvas::ReferenceRect()); });
  }
}

std::vector<UiNode> CollectUi(const Scene& scene) {
  std::vector<UiNode> nodes;
  for (Canvas* canvas : ShownCanvases(scene)) {
    GameObject& root = canvas->gameObject();
    UiNode node{&root, nullptr, std::nullopt, {}, 0};
    nodes.push_back(node);
    ForEachShownChild(root, [&](GameObject& child) { Visit(child, node, nodes); });
  }
  return nodes;
}

}  // namespace orchard
