/*
 * Holds ring slots in place and lays rings out in a row. StorePos records the children's positions
 * at its start, and FruitGenerator writes them back in each Update; ExecuteInEdit works apart from
 * both, on world positions.
 */
#include "game/play/fruits/ring_layout.hpp"

#include <algorithm>
#include <string>

#include "game/state/requirements.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {

namespace {
constexpr float kRowSpacing = 5;
constexpr float kRowHeight = 1.8f;
}  // namespace

void FruitGenerator::Update() {
  const int pinned = std::min(static_cast<int>(Pos.size()), transform().childCount());
  for (int i = 0; i < pinned; ++i) transform().GetChild(i)->SetLocalPosition(Pos[static_cast<size_t>(i)]);
}

void StorePos::Start() {
  fg = GetComponent<FruitGenerator>();
  FruitGenerator* generator = Required(*this, fg.get(), "Start", "no FruitGenerator on this object; nothing stored");
  if (!generator) return;
  // Leftover entries would break the pairing of Pos[i] with child i.
  generator->Pos.clear();
  for (const Transform* child : transform().children()) generator->Pos.push_back(child->localPosition());
}

void ExecuteInEdit::Update() {
  for (int i = 1; i < transform().childCount(); ++i) {
    Transform& child = *transform().GetChild(i);
    // The previous child was already moved in this pass, so child 0 at x 2 gives -3, -8, -13.
    const float previousX = transform().GetChild(i - 1)->position().x;
    child.SetPosition({previousX - kRowSpacing, kRowHeight, 0});
    child.gameObject().name = "FruitContainer" + std::to_string(i);
  }
}

}  // namespace orchard
