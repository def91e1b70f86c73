/*
 * Builds a notice as a timed text object under the scene's canvas, found again by its name, so the
 * name decides which earlier notice a new one replaces.
 */
#include "game/app/short_notice.hpp"

#include "game/state/requirements.hpp"
#include "platform/core/runtime.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

namespace orchard {

bool ShowShortNotice(Runtime& runtime, const ShortNotice& notice, const std::string& text) {
  Canvas* canvas = OptionalObjectOfType<Canvas>(runtime.scene());
  if (!canvas) return false;
  // The earlier notice may still have its own timed removal ahead of it; taking it away now keeps
  // two texts from staying on top of each other.
  if (Transform* shown = canvas->transform().Find(notice.name)) runtime.scene().Destroy(shown->gameObject().ref());
  GameObject* object = runtime.scene().CreateObject(notice.name, &canvas->transform());
  RectTransform* rect = object->AddComponent<RectTransform>();
  rect->anchoredPosition = {0, notice.y};
  rect->sizeDelta = {1000, 120};
  Text* label = object->AddComponent<Text>();
  label->text = text;
  label->fontSize = 48;
  label->alignment = 4;  // middle-centre
  label->color = {1, 1, 1, 1};
  label->outlineWidth = 3;
  label->outlineColor = {0.35f, 0.1f, 0.3f, 1};
  // The removal is scheduled here, so callers have nothing to clean up.
  runtime.scene().Destroy(object->ref(), notice.seconds);
  return true;
}

}  // namespace orchard
