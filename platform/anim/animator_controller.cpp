/*
 * Finds states and parameters by name and turns state time in ticks into a clip fraction or clip
 * seconds.
 */
#include "platform/anim/animator_controller.hpp"

#include <algorithm>

namespace orchard {

namespace {

// The match is exact, and the first of several equal names wins.
template <class Item>
int IndexByName(const std::vector<Item>& items, std::string_view name) {
  auto it = std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.name == name; });
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

}  // namespace

double AnimatorState::NormalizedTime(Ticks time) const {
  Ticks length = lengthTicks();
  return length == 0 ? 1.0 : static_cast<double>(time) / static_cast<double>(length);
}

float AnimatorState::ClipSeconds(Ticks time) const {
  Ticks length = lengthTicks();
  // Also keeps the modulo below from dividing by zero.
  if (length == 0) return 0;
  // With a length of 200, time 500 shows tick 100 when looping and tick 200 otherwise.
  return static_cast<float>(Time::SecondsFromTicks(loop ? time % length : std::min(time, length)));
}

int AnimatorLayer::FindState(std::string_view name) const { return IndexByName(states, name); }

int AnimatorController::FindParameter(std::string_view name) const { return IndexByName(parameters, name); }

}  // namespace orchard
