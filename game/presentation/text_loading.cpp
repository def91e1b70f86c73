/*
 * Cycles the loading caption through three texts on a repeating timer and closes the box on a
 * single one. OnEnable arms both timers, and the steps write to the text that Start looked up.
 */
#include "game/presentation/text_loading.hpp"

#include <string>

#include "platform/core/runtime.hpp"
#include "platform/ui/text.hpp"

namespace orchard {

void TextLoading::Methods(MethodTable<TextLoading>& m) {
  m.add("UpdateText", &TextLoading::UpdateText);
  m.add("ShowAd", &TextLoading::ShowAd);
}

void TextLoading::VisitFields(FieldVisitor& v) {
  v.field("containBox", containBox);
  v.field("myText", myText, FieldFlag::Private);
  v.field("count", count);
}

void TextLoading::Start() { myText = GetComponent<Text>(); }

void TextLoading::OnEnable() {
  count = 0;
  CancelInvoke("UpdateText");
  CancelInvoke("ShowAd");
  InvokeRepeating("UpdateText", 1, 1);
  Invoke("ShowAd", 2);
}

void TextLoading::UpdateText() {
  count += 1;
  // Keeps the index inside kCaptions, whose entries are 0 to 2: a step from 2 gives 3, which wraps
  // to 0.
  if (count > 2 || count < 0) count = 0;
  static constexpr const char* kCaptions[] = {"加载中.", "加载中..", "加载中..."};
  if (Text* caption = myText.get()) caption->text = kCaptions[count];
}

void TextLoading::ShowAd() {
  runtime().log().Info("此处有广告");
  if (GameObject* box = containBox.get()) box->SetActive(false);
}

}  // namespace orchard
