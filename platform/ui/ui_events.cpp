#include "platform/ui/ui_events.hpp"

#include <cmath>
#include <stdexcept>

#include "platform/core/runtime.hpp"
#include "platform/input/input_state.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/scroll_list.hpp"
#include "platform/ui/selectable.hpp"

namespace orchard {
namespace {

template <class T>
T* FirstEnabled(const GameObject& object) {
  for (T* candidate : object.GetComponents<T>())
    if (candidate->enabled()) return candidate;
  return nullptr;
}

// The nearest enabled T on `object` or above it.
template <class T>
T* NearestAbove(GameObject& object) {
  for (Transform* at = &object.transform(); at; at = at->parent())
    if (T* found = FirstEnabled<T>(at->gameObject())) return found;
  return nullptr;
}

bool TakesPresses(const GameObject& object) {
  if (FirstEnabled<Selectable>(object)) return true;
  for (const Graphic* graphic : object.GetComponents<Graphic>())
    if (graphic->enabled() && graphic->raycastTarget) return true;
  return false;
}

bool BlocksTapsAbove(GameObject& object) {
  for (Transform* at = &object.transform(); at; at = at->parent())
    for (const Graphic* graphic : at->gameObject().GetComponents<Graphic>())
      if (graphic->enabled() && graphic->blocksTaps) return true;
  return false;
}

Vec2 LocalOf(const Component& component, Vec2 world) {
  Vec3 local = component.transform().InverseTransformPoint({world.x, world.y, component.transform().position().z});
  return {local.x, local.y};
}

}  // namespace

ObjectRef UiEvents::selected() const {
  Selectable* element = selectedElement();
  return element ? ObjectRef(&element->gameObject()) : ObjectRef();
}

Selectable* UiEvents::selectedElement() const { return dynamic_cast<Selectable*>(selected_.get()); }

bool UiEvents::wantsText() const {
  Selectable* element = selectedElement();
  return element && element->takesText();
}

std::string UiEvents::editedText() const {
  const auto* field = dynamic_cast<const InputField*>(selectedElement());
  return field ? field->text() : std::string();
}

std::optional<UiEvents::Hit> UiEvents::HitTest(Vec2 reference) const {
  Vec2 world = MainView(runtime_.scene()).WorldFromReference(reference);
  std::vector<UiNode> nodes = CollectUi(runtime_.scene());
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    const UiNode& node = *it;
    if (!node.rect || !TakesPresses(*node.object)) continue;
    if (node.clip && !node.clip->Contains(world)) continue;
    if (!node.rect->rect().Contains(node.LocalFromWorld(world))) continue;
    Hit hit{node, NearestAbove<Selectable>(*node.object), NearestAbove<ScrollList>(*node.object), false};
    hit.blocksTaps = BlocksTapsAbove(*node.object) || (hit.selectable && hit.selectable->blocksTaps);
    return hit;
  }
  return std::nullopt;
}

void UiEvents::select(Selectable* element) {
  Selectable* current = selectedElement();
  if (current == element) return;
  selected_ = element;
  if (current) current->SetSelected(false);
  if (element) element->SetSelected(true);
}

void UiEvents::press(Vec2 reference) {
  std::optional<Hit> hit = HitTest(reference);
  pressBeganOverUi_ = hit && hit->blocksTaps;
  Selectable* target = hit && hit->selectable && hit->selectable->interactable ? hit->selectable : nullptr;
  select(target);
  if (target && target->takesText()) ++textTaps_;
  pressed_ = target;
  scroll_ = hit ? hit->scroll : nullptr;
  pressStart_ = lastPointer_ = reference;
  dragging_ = false;
  if (target) target->PointerPressed(LocalOf(*target, MainView(runtime_.scene()).WorldFromReference(reference)));
}

void UiEvents::drag(Vec2 reference) {
  if (reference == lastPointer_) return;
  View view = MainView(runtime_.scene());
  auto* scroll = dynamic_cast<ScrollList*>(scroll_.get());
  auto* pressed = dynamic_cast<Selectable*>(pressed_.get());
  if (scroll && !dragging_) {
    Vec2 moved = reference - pressStart_;
    if (std::hypot(moved.x, moved.y) > scroll->dragThreshold) dragging_ = true;
  }
  if (dragging_ && scroll) {
    Vec2 from = LocalOf(*scroll, view.WorldFromReference(lastPointer_));
    Vec2 to = LocalOf(*scroll, view.WorldFromReference(reference));
    scroll->ScrollBy(to - from);
  } else if (pressed) {
    pressed->PointerDragged(LocalOf(*pressed, view.WorldFromReference(reference)));
  }
  lastPointer_ = reference;
}

void UiEvents::release(Vec2 reference) {
  drag(reference);
  if (auto* pressed = dynamic_cast<Selectable*>(pressed_.get())) {
    std::optional<Hit> hit = HitTest(reference);
    pressed->PointerReleased(hit && hit->selectable == pressed, dragging_);
  }
  pressed_ = {};
  scroll_ = {};
  dragging_ = false;
}

void UiEvents::Process(InputState& input) {
  LayOutUi(runtime_.scene());  // for this frame's game code and its hit tests
  if (Selectable* current = selectedElement(); current && !current->isActiveAndEnabled()) select(nullptr);
  if (input.pointerDown())
    press(input.pointerPosition());
  else if (input.pointerHeld())
    drag(input.pointerPosition());
  if (input.pointerUp()) release(input.pointerPosition());
  if (Selectable* current = selectedElement(); current && current->takesText()) {
    for (const std::string& typed : input.textInput()) current->OnText(typed);
    for (const InputState::TextEdit& edit : input.textEdits()) {
      for (int i = 0; i < edit.erase; ++i) current->OnKey(Key::Backspace);
      if (!edit.insert.empty()) current->OnText(edit.insert);
    }
    current->OnComposition(input.composition());
    for (Key key : {Key::Backspace, Key::Return})
      if (input.keyDown(key)) current->OnKey(key);
    // Return ends the editing from inside the field.
    if (!current->isSelected()) selected_ = {};
  }
  input.SetSelected(selected());
}

void UiEvents::Click(const std::string& path) {
  GameObject* object = runtime_.scene().Find(path);
  if (!object) throw std::runtime_error("click " + path + ": no shown object at that path");
  Selectable* element = FirstEnabled<Selectable>(*object);
  if (!element) throw std::runtime_error("click " + path + ": not a button, slider or input field");
  if (!element->interactable) throw std::runtime_error("click " + path + ": not interactable");
  select(element);
  pressBeganOverUi_ = element->blocksTaps;
  element->PointerPressed({0, 0});
  element->PointerReleased(true, false);
}

}  // namespace orchard
