#include "platform/ui/input_field.hpp"

#include <cmath>

#include "platform/core/runtime.hpp"

namespace orchard {

void InputField::VisitFields(FieldVisitor& v) {
  Selectable::VisitFields(v);
  v.field("textComponent", textComponent);
  v.field("placeholder", placeholder);
  v.field("characterLimit", characterLimit);
  v.field("caretColor", caretColor);
  // Loading writes text_ directly, without SetText, so Update is what brings a loaded text to the
  // screen.
  v.field("text", text_);
}

void InputField::SetText(const std::string& text) {
  text_ = LimitCodePoints(ValidUtf8(text), characterLimit);
  Show();
}

void InputField::OnText(const std::string& typed) { SetText(text_ + typed); }

void InputField::OnKey(Key key) {
  if (key == Key::Backspace) SetText(DropLastCodePoint(text_));
  if (key == Key::Return) SetSelected(false);
}

void InputField::OnComposition(const std::string& composing) {
  composition_ = isSelected() ? ValidUtf8(composing) : std::string();
  Show();
}

void InputField::Update() {
  if (!isSelected()) composition_.clear();
  Show();
}

void InputField::Show() {
  // The composition shows as far as the limit leaves room: committing it keeps no more than that.
  const std::string shown = LimitCodePoints(text_ + composition_, characterLimit);
  if (Text* widget = textComponent.get()) widget->text = shown;
  if (GameObject* hint = placeholder.get()) {
    if (hint->activeSelf() != shown.empty()) hint->SetActive(shown.empty());
  }
}

void InputField::AppendCaret(DrawList& list, std::optional<WorldRect> clip) const {
  const Text* shown = textComponent.get();
  if (!isSelected() || !shown || !shown->isActiveAndEnabled()) return;
  // Half a second on, half off, on the game's clock.
  if (std::fmod(runtime().time().time(), 1.0f) >= 0.5f) return;
  // After the text as last drawn; an empty text puts it at the left of the text's rectangle.
  const RectTransform* box = shown->GetComponent<RectTransform>();
  LocalRect bounds = shown->lastTextBounds();
  if (shown->text.empty()) bounds = box ? LocalRect{box->rect().xMin, box->rect().yMin, 0, box->rect().height} : LocalRect{};
  float height = static_cast<float>(shown->fontSize);
  float x = bounds.xMax();
  float bottom = bounds.yMin + (bounds.height - height) / 2;
  const Transform& at = shown->transform();
  auto world = [&](float px, float py) {
    Vec3 p = at.TransformPoint({px, py, 0});
    return Vec2{p.x, p.y};
  };
  float w = 4;
  list.AddQuad(nullptr, {}, {{world(x, bottom), world(x + w, bottom), world(x + w, bottom + height), world(x, bottom + height)}},
               caretColor, false, false, clip);
}

}  // namespace orchard
