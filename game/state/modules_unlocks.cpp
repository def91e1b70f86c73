// The unlock and praise operations of the global record.

#include "game/state/modules.hpp"
#include "platform/core/runtime.hpp"
#include "platform/device/device.hpp"

namespace orchard {

namespace {

void LogNotBuilt(Runtime& runtime, const char* operation) {
  runtime.log().Info(std::string("unlocks: Modules.") + operation + " is not built yet; nothing changes");
}

}  // namespace

void Modules::CheckPlayWow(Runtime& runtime, bool reset) {
  if (reset) {
    countPlayWow = 0;
    return;
  }
  countPlayWow += 1;
  if (countPlayWow < timePlayWow) return;
  countPlayWow = 0;
  if (GameObject* praise = playWow.get())
    runtime.SendMessage(*praise, "CallPlay");
  else
    runtime.log().Info("praise: Modules.playWow is absent; no praise sound");
}

bool Modules::CheckChristmas(Runtime& runtime) {
  const Device* device = runtime.services().get<Device>();
  if (!device) {
    runtime.log().Error("Modules.CheckChristmas: the run has no Device service; not Christmas");
    return false;
  }
  const CalendarDate today = device->localDate();
  return today.month == 12 && today.day > 21 && today.day < 28;
}

void Modules::UpdateListCocktailNow(Runtime& runtime) { LogNotBuilt(runtime, "UpdateListCocktailNow"); }
void Modules::CheckNewBadge(Runtime& runtime) { LogNotBuilt(runtime, "CheckNewBadge"); }
void Modules::CheckShowXSpeed(Runtime& runtime) { LogNotBuilt(runtime, "CheckShowXSpeed"); }
void Modules::CheckShowNewFruits(Runtime& runtime) { LogNotBuilt(runtime, "CheckShowNewFruits"); }

}  // namespace orchard
