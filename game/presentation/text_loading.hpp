#pragma once
// The loading caption: each time its object is shown, "加载中" with two, three, one, two ... dots, one
// step a second from a second after the showing, and the loading box (containBox) closed two seconds
// after it. Showing it again restarts both; until the first step the caption keeps its scene text.
// The steps are timed invocations, so they go on while the object is hidden (the box closing hides a
// caption inside it); the next showing cancels them.

#include <cstdint>

#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"

namespace orchard {

class Text;

class TextLoading : public Component {
 public:
  ObjectRef containBox;
  ComponentRef<Text> myText;  // the own object's text, taken at start
  int32_t count = 0;          // dot step, cycling 1, 2, 0: the caption shows count + 1 dots

  static void Methods(MethodTable<TextLoading>& m);
  void VisitFields(FieldVisitor& v) override;
  void Start() override;
  void OnEnable() override;

  // Timed invocations only.
  void UpdateText();
  void ShowAd();
};

}  // namespace orchard
