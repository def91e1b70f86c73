#include "game/progress/modal_panel.hpp"

#include "platform/core/runtime.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_image.hpp"

namespace orchard {

namespace {

// Beyond the parent's rectangle on every side, so the dim also covers letterbox bands and a shaken view.
constexpr Vec2 kOverscan{400, 400};

}  // namespace

void ModalPanel::MakeBackdrop() {
  Transform* parent = transform().parent();
  GameObject* made = runtime().scene().CreateObject(gameObject().name + " backdrop", parent);
  RectTransform* rect = made->AddComponent<RectTransform>();
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  rect->sizeDelta = kOverscan;
  UiImage* dim = made->AddComponent<UiImage>();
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
}

void ModalPanel::OnDestroy() { Destroy(backdrop_); }

bool ModalPanel::AnyOpen(const Scene& scene) { return scene.FindObjectOfType<ModalPanel>() != nullptr; }

}  // namespace orchard
