#pragma once
// A one-line text entry. While selected it takes the text typed on the keyboard or composed by an input
// method (at most characterLimit characters, 0 for no limit), Backspace removes the last character and Return
// ends the editing (the field is deselected). It shows its text through textComponent, followed by what an
// input method is composing (not yet part of the text), the placeholder object while both are empty, and a
// blinking caret after them while selected.

#include <cstdint>
#include <string>

#include "platform/ui/selectable.hpp"
#include "platform/ui/text.hpp"

namespace orchard {

class InputField : public Selectable {
 public:
  ComponentRef<Text> textComponent;
  ObjectRef placeholder;
  int32_t characterLimit = 0;
  Color caretColor{0.1f, 0.1f, 0.1f, 1};

  void VisitFields(FieldVisitor& v) override;

  const std::string& text() const { return text_; }
  // Sets the text, valid UTF-8 cut to the limit.
  void SetText(const std::string& text);

  bool takesText() const override { return true; }
  std::string editedText() const override { return text_; }
  void OnText(const std::string& typed) override;
  void OnKey(Key key) override;
  void OnComposition(const std::string& composing) override;

  void Update() override;
  // Appends the caret when it shows now.
  void AppendCaret(DrawList& list, std::optional<WorldRect> clip) const;

 private:
  void Show();

  std::string text_;
  std::string composition_;
};

}  // namespace orchard
