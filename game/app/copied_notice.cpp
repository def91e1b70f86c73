/*
 * Puts one line of text on the canvas and leaves its removal to a timed destroy, so no per-frame
 * code has to track it. The shared name is how a new notice finds the one it replaces.
 */
#include "game/app/copied_notice.hpp"

#include "platform/core/runtime.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

namespace orchard {
namespace {

constexpr float kShownSeconds = 2.0f;

}  // namespace

void ShowCopiedNotice(Runtime& runtime, const std::string& text) {
  Canvas* canvas = runtime.scene().FindObjectOfType<Canvas>();
  if (!canvas) return;
  // Finds the older notice by the same name CreateObject is given below; if the two differed,
  // quick repeats would pile up on top of each other.
  if (Transform* shown = canvas->transform().Find(kCopiedNoticeName)) runtime.scene().Destroy(shown->gameObject().ref());
  GameObject* notice = runtime.scene().CreateObject(kCopiedNoticeName, &canvas->transform());
  RectTransform* rect = notice->AddComponent<RectTransform>();
  rect->anchoredPosition = {0, -560};
  rect->sizeDelta = {1000, 120};
  Text* label = notice->AddComponent<Text>();
  label->text = text;
  label->fontSize = 48;
  label->alignment = 4;  // middle-centre
  label->color = {1, 1, 1, 1};
  label->outlineWidth = 3;
  label->outlineColor = {0.35f, 0.1f, 0.3f, 1};
  runtime.scene().Destroy(notice->ref(), kShownSeconds);
}

}  // namespace orchard
