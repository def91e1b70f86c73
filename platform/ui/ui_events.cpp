/*
 * Turns each frame's pointer, key and text input into calls on the UI elements. Process lays the
 * UI out, handles the pointer, then gives the keys either to a selected element that takes text or
 * to keyboard focus, and last reports the selection to the input state. A press fixes the element
 * and the scroll list that later drags and the release go to. Selection and focus are separate:
 * selection follows presses and clicks, while focus is moved by keys and dropped by a press.
 * Elements are held through references and looked up at each use, because they may vanish between
 * frames.
 */
#include "platform/ui/ui_events.hpp"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/core/runtime.hpp"
#include "platform/input/input_state.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/graphic.hpp"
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

// An enabled Selectable takes presses even when it is not interactable, so a greyed-out button
// still shields what lies behind it.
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

// What a press at `world` hits among `nodes` (the UI list, back to front).
std::optional<UiEvents::Hit> HitAmong(const std::vector<UiNode>& nodes, Vec2 world) {
  // Later nodes are drawn on top, so the walk runs from the end and the first match is the element
  // the user sees.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    const UiNode& node = *it;
    if (!node.rect || !TakesPresses(*node.object)) continue;
    // The part of an element outside its clip area is not visible and must not take presses.
    if (node.clip && !node.clip->Contains(world)) continue;
    if (!node.rect->rect().Contains(node.LocalFromWorld(world))) continue;
    // The node hit is often only a label or an icon; searching upwards finds the button it belongs
    // to and the list it scrolls with.
    UiEvents::Hit hit{node, NearestAbove<Selectable>(*node.object), NearestAbove<ScrollList>(*node.object), false};
    hit.blocksTaps = BlocksTapsAbove(*node.object) || (hit.selectable && hit.selectable->blocksTaps);
    return hit;
  }
  return std::nullopt;
}

// The centre of the element's rectangle in world units; none without one.
std::optional<Vec2> CentreOf(const Selectable& element) {
  const auto* box = element.GetComponent<RectTransform>();
  if (!box) return std::nullopt;
  const LocalRect& rect = box->rect();
  Vec3 centre = element.transform().TransformPoint({rect.xMin + rect.width / 2, rect.yMin + rect.height / 2, 0});
  return Vec2{centre.x, centre.y};
}

// The element's centre when a press there reaches it: shown, interactable and not covered.
std::optional<Vec2> ReachableCentre(const std::vector<UiNode>& nodes, Selectable& element) {
  if (!element.isActiveAndEnabled() || !element.interactable) return std::nullopt;
  std::optional<Vec2> centre = CentreOf(element);
  if (!centre) return std::nullopt;
  std::optional<UiEvents::Hit> hit = HitAmong(nodes, *centre);
  // The topmost hit at the centre has to resolve to this very element, which rules out one under a
  // panel or scrolled out of its clip area. Only the centre is tested, so an element covered at
  // its edge alone still counts.
  return hit && hit->selectable == &element ? centre : std::nullopt;
}

// Destroyed or hidden, as opposed to merely covered: keepFocusReachable forgets the former and
// remembers the latter.
bool Gone(const ComponentRefBase& element) {
  const Component* found = element.get();
  return !found || !found->isActiveAndEnabled();
}

constexpr size_t kMostCoveredFocus = 8;  // panels over panels; deeper ones are forgotten

Vec2 LocalOf(const Component& component, Vec2 world) {
  // The point takes the component's own depth, so that it lies level with the component before it
  // is brought into local space.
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
  Selectable* element = selectedElement();
  return element ? element->editedText() : std::string();
}

// focusShown_ can be true while focused_ is empty, when no element is reachable yet; callers get
// null in that case too.
Selectable* UiEvents::focused() const { return focusShown_ ? dynamic_cast<Selectable*>(focused_.get()) : nullptr; }

std::optional<UiEvents::Hit> UiEvents::HitTest(Vec2 reference) const {
  return HitAmong(CollectUi(runtime_.scene()), MainView(runtime_.scene()).WorldFromReference(reference));
}

std::vector<FocusStop> UiEvents::focusStops() const {
  // One collected list serves for finding the elements and for testing whether each is covered, so
  // both see the same state. The stops keep that list's back-to-front order.
  std::vector<UiNode> nodes = CollectUi(runtime_.scene());
  std::vector<FocusStop> stops;
  for (const UiNode& node : nodes) {
    Selectable* element = FirstEnabled<Selectable>(*node.object);
    if (!element) continue;
    if (std::optional<Vec2> centre = ReachableCentre(nodes, *element)) stops.push_back({element, *centre});
  }
  return stops;
}

bool UiEvents::reachable(Selectable& element) const {
  return ReachableCentre(CollectUi(runtime_.scene()), element).has_value();
}

void UiEvents::select(Selectable* element) {
  Selectable* current = selectedElement();
  if (current == element) return;
  // Set before the callbacks run, so code called from SetSelected already sees the new selection.
  // The old element is told first, then the new one.
  selected_ = element;
  if (current) current->SetSelected(false);
  if (element) element->SetSelected(true);
}

void UiEvents::press(Vec2 reference) {
  dropFocus();
  std::optional<Hit> hit = HitTest(reference);
  pressBeganOverUi_ = hit && hit->blocksTaps;
  // A press on an element that is not interactable has no target and clears the selection, but it
  // can still scroll the list around it.
  Selectable* target = hit && hit->selectable && hit->selectable->interactable ? hit->selectable : nullptr;
  select(target);
  // Counts a tap on a field that is already selected as well, which select passes over without any
  // effect.
  if (target && target->takesText()) ++textTaps_;
  pressed_ = target;
  scroll_ = hit ? hit->scroll : nullptr;
  pressStart_ = lastPointer_ = reference;
  dragging_ = false;
  if (target) target->PointerPressed(LocalOf(*target, MainView(runtime_.scene()).WorldFromReference(reference)));
}

void UiEvents::drag(Vec2 reference) {
  // A pointer held still sends nothing, so neither a scroll nor a drag is repeated each frame.
  if (reference == lastPointer_) return;
  View view = MainView(runtime_.scene());
  auto* scroll = dynamic_cast<ScrollList*>(scroll_.get());
  auto* pressed = dynamic_cast<Selectable*>(pressed_.get());
  // The distance is measured from where the press began and must exceed the threshold: with a
  // threshold of 10, a move of (6, 8) is exactly 10 long and does not start scrolling. Once
  // started, scrolling lasts until the release, even if the pointer comes back.
  if (scroll && !dragging_) {
    Vec2 moved = reference - pressStart_;
    if (std::hypot(moved.x, moved.y) > scroll->dragThreshold) dragging_ = true;
  }
  if (dragging_ && scroll) {
    // Scrolls by the step since the last pointer position, not by the whole way from the press.
    // From here on the pressed element gets no more drag calls.
    Vec2 from = LocalOf(*scroll, view.WorldFromReference(lastPointer_));
    Vec2 to = LocalOf(*scroll, view.WorldFromReference(reference));
    scroll->ScrollBy(to - from);
  } else if (pressed) {
    pressed->PointerDragged(LocalOf(*pressed, view.WorldFromReference(reference)));
  }
  lastPointer_ = reference;
}

void UiEvents::release(Vec2 reference) {
  // Applies the last movement first, so a move that arrives together with the release can still
  // turn the press into a scroll.
  drag(reference);
  if (auto* pressed = dynamic_cast<Selectable*>(pressed_.get())) {
    std::optional<Hit> hit = HitTest(reference);
    // The element learns whether the pointer is still over it and whether the press became a
    // scroll, and decides from these whether it was a click.
    pressed->PointerReleased(hit && hit->selectable == pressed, dragging_);
  }
  pressed_ = {};
  scroll_ = {};
  dragging_ = false;
}

void UiEvents::Process(InputState& input) {
  LayOutUi(runtime_.scene());  // for this frame's game code and its hit tests
  // An element hidden or disabled since the last frame loses the selection before any input could
  // reach it.
  if (Selectable* current = selectedElement(); current && !current->isActiveAndEnabled()) select(nullptr);
  if (input.pointerDown())
    press(input.pointerPosition());
  else if (input.pointerHeld())
    drag(input.pointerPosition());
  // Tested apart from the branches above, so a tap that goes down and up within one frame gets
  // both its press and its release.
  if (input.pointerUp()) release(input.pointerPosition());
  // Read again because the press or release just handled may have changed the selection.
  if (Selectable* current = selectedElement(); current && current->takesText()) {
    for (const std::string& typed : input.textInput()) current->OnText(typed);
    for (const InputState::TextEdit& edit : input.textEdits()) {
      // The characters to erase go before the new ones are inserted; the other order would delete
      // part of the insertion.
      for (int i = 0; i < edit.erase; ++i) current->OnKey(Key::Backspace);
      if (!edit.insert.empty()) current->OnText(edit.insert);
    }
    current->OnComposition(input.composition());
    // These keys follow the typed text, so characters from the same frame are in the field before
    // Return ends the editing.
    for (Key key : {Key::Backspace, Key::Return})
      if (input.keyDown(key)) current->OnKey(key);
    // Return ends the editing from inside the field.
    if (!current->isSelected()) selected_ = {};
  } else {
    navigate(input);
  }
  // Reported last, so that it includes changes made by this frame's pointer and keys.
  input.SetSelected(selected());
}

void UiEvents::navigate(InputState& input) {
  keepFocusReachable();
  static constexpr std::pair<Key, FocusMove> kMoves[] = {{Key::Tab, FocusMove::Next},  {Key::BackTab, FocusMove::Previous},
                                                         {Key::Left, FocusMove::Left}, {Key::Right, FocusMove::Right},
                                                         {Key::Up, FocusMove::Up},     {Key::Down, FocusMove::Down}};
  for (const auto& [key, move] : kMoves) {
    if (!input.keyDown(key)) continue;
    // The key is taken even when the move then finds no element to go to.
    input.TakeKey(key);
    std::vector<FocusStop> stops = focusStops();
    // Stays empty when no focus is shown or the focused element is not among the stops; MoveFocus
    // then has no starting point.
    std::optional<size_t> from;
    for (size_t i = 0; i < stops.size(); ++i)
      if (focusShown_ && stops[i].element == focused_.get()) from = i;
    std::optional<size_t> to = MoveFocus(stops, from, move);
    focusShown_ = to.has_value();
    focused_ = to ? stops[*to].element : nullptr;
  }
  Selectable* target = focused();
  if (!target) return;
  for (Key key : {Key::Return, Key::Space}) {
    if (!input.keyDown(key)) continue;
    input.TakeKey(key);
    clickElement(*target);
    // One click at most per frame, even if Return and Space go down together.
    return;
  }
}

// When a panel opens over focused button A, A is remembered and focus moves to the first stop.
// When the panel closes, its element is no longer reachable but A is, so focus returns to A.
void UiEvents::keepFocusReachable() {
  if (!focusShown_) return;
  auto* current = dynamic_cast<Selectable*>(focused_.get());
  if (current && reachable(*current)) return;
  // Back to the latest covered element that is reachable again; those hidden meanwhile are forgotten.
  for (size_t i = focusCovered_.size(); i-- > 0;) {
    auto* covered = dynamic_cast<Selectable*>(focusCovered_[i].get());
    if (covered && reachable(*covered)) {
      focused_ = covered;
      // Drops the restored element and those remembered after it, which were found unreachable on
      // the way down.
      focusCovered_.resize(i);
      return;
    }
    // Erasing while walking from the end shifts only entries already visited, so the remaining
    // indices stay right.
    if (Gone(focusCovered_[i])) focusCovered_.erase(focusCovered_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (current && current->isActiveAndEnabled()) {
    focusCovered_.push_back(current);
    if (focusCovered_.size() > kMostCoveredFocus) focusCovered_.erase(focusCovered_.begin());
  }
  // Nothing reachable yet (a panel still growing in): no element now, the first one once there is one.
  std::vector<FocusStop> stops = focusStops();
  // If this leaves no element, the next frame finds `current` null, adds nothing to the remembered
  // ones and simply tries again.
  focused_ = stops.empty() ? nullptr : stops.front().element;
}

void UiEvents::dropFocus() {
  focused_ = {};
  focusShown_ = false;
  focusCovered_.clear();
}

// A complete press and release in one call, reported as inside and not dragged. It leaves pressed_
// and scroll_ alone, so a pointer press under way keeps its own target.
void UiEvents::clickElement(Selectable& element) {
  select(&element);
  pressBeganOverUi_ = element.blocksTaps;
  element.PointerPressed({0, 0});
  element.PointerReleased(true, false);
}

// Does not test whether the element is covered, unlike keyboard focus. All checks come before
// dropFocus, so a click that throws changes neither focus nor selection.
void UiEvents::Click(const std::string& path) {
  GameObject* object = runtime_.scene().Find(path);
  if (!object) throw std::runtime_error("click " + path + ": no shown object at that path");
  Selectable* element = FirstEnabled<Selectable>(*object);
  if (!element) throw std::runtime_error("click " + path + ": not a button, slider or input field");
  if (!element->interactable) throw std::runtime_error("click " + path + ": not interactable");
  dropFocus();
  clickElement(*element);
}

}  // namespace orchard
