/*
 * Turns random draws into a kind and a template index; the caller's indexOldShape is the only
 * state carried from one call to the next.
 */
#include "game/play/mixer/ring_choice.hpp"

namespace orchard {

int32_t DrawTemplateIndex(Random& random, int32_t count) {
  if (count <= 0) return -1;
  if (count == 1) return 0;
  return random.Range(1, count - 1);
}

std::optional<RingChoice> ChooseRing(Random& random, int32_t turningCount, int32_t tossCount, int32_t level,
                                     int32_t& indexOldShape) {
  if (turningCount <= 0 && tossCount <= 0) return std::nullopt;
  const bool tossDrawn = random.Range(0, 4) == 0;
  // A toss draw without toss templates falls through to a turning ring. With turningCount 0 every
  // draw lands here, and tossCount is then above 0 because the guard above has returned when both
  // are empty.
  if ((tossDrawn && tossCount > 0) || turningCount <= 0)
    return RingChoice{RingChoice::Kind::Toss, DrawTemplateIndex(random, tossCount)};

  int32_t index = 0;
  const bool repeat = level >= 100 && random.Range(0, 2) != 0;
  if (repeat && indexOldShape >= 0 && indexOldShape < turningCount)
    index = indexOldShape;
  else
    index = DrawTemplateIndex(random, turningCount);
  indexOldShape = index;
  return RingChoice{RingChoice::Kind::Turning, index};
}

}  // namespace orchard
