#include "game/play/round/modal_panel.hpp"

#include "game/play/round/level_screen.hpp"
#include "game/state/requirements.hpp"
#include "platform/core/runtime.hpp"
#include "platform/input/input_state.hpp"
#include "platform/render/sprite.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_tree.hpp"

namespace orchard {

namespace {

// Beyond the parent's rectangle on every side, so the dim also covers letterbox bands and a shaken view.
constexpr Vec2 kOverscan{400, 400};
// A white picture tinted by dimColor (the renderers blend pictures, and an image needs one to be drawn
// the same by all of them).
constexpr const char* kBackdropPicture = "art/panels/backdrop.svg";

}  // namespace

void ModalPanel::MakeBackdrop() {
  Transform* parent = transform().parent();
  GameObject* made = runtime().scene().CreateObject(gameObject().name + " backdrop", parent);
  RectTransform* rect = made->AddComponent<RectTransform>();
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  rect->sizeDelta = kOverscan;
  UiImage* dim = made->AddComponent<UiImage>();
  try {
    dim->sprite = runtime().assets().Load<Sprite>(kBackdropPicture);
  } catch (const std::exception& error) {
    ReportMissing(*this, "MakeBackdrop", std::string(error.what()) + "; the backdrop is a plain colour");
  }
  dim->color = dimColor;
  dim->raycastTarget = true;
  dim->blocksTaps = true;
  backdrop_ = made;
}

void ModalPanel::OnEnable() {
  if (!backdrop_) MakeBackdrop();
  GameObject& dim = *backdrop_.get();
  dim.SetActive(true);
  // The panel opened last is drawn (and hit) first: backdrop, then panel, at the end of the parent.
  dim.transform().SetAsLastSibling();
  transform().SetAsLastSibling();
}

void ModalPanel::OnDisable() {
  if (GameObject* dim = backdrop_.get()) dim->SetActive(false);
  // Closed by a press within a frame (its button's click runs as the pointer goes up): the presses that
  // follow at once are the rest of that click. A panel closed by the game with no press, or by a
  // script's click, holds nothing back.
  const InputState* input = OptionalService<InputState>(runtime());
  if (!runtime().inFrame() || !input || !(input->pointerDown() || input->pointerUp())) return;
  if (LevelScreen* level = OptionalObjectOfType<LevelScreen>(runtime().scene()))
    level->panelClosedAt = static_cast<float>(runtime().time().time());
}

void ModalPanel::OnDestroy() { Destroy(backdrop_); }

void ModalPanel::Back() {
  GameObject* object = backButton.get();
  Button* button = object ? object->GetComponent<Button>() : nullptr;
  if (button && button->isActiveAndEnabled() && button->interactable) button->Click();
}

bool ModalPanel::AnyOpen(const Scene& scene) { return OptionalObjectOfType<ModalPanel>(scene) != nullptr; }

ModalPanel* ModalPanel::Top(const Scene& scene) {
  if (!AnyOpen(scene)) return nullptr;
  ModalPanel* top = nullptr;
  // Drawing order is the order of the shown UI; the last open panel in it is the one on top.
  for (const UiNode& node : CollectUi(scene))
    if (ModalPanel* panel = node.object->GetComponent<ModalPanel>(); panel && panel->isActiveAndEnabled()) top = panel;
  return top;
}

}  // namespace orchard
