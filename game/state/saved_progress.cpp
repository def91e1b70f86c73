/*
 * Builds owned-knife keys, so knife 7 gives "KnifeSel7", and looks the settings store up anew on
 * each call, throwing instead of returning when there is none.
 */
#include "game/state/saved_progress.hpp"

#include <stdexcept>

#include "platform/core/runtime.hpp"
#include "platform/store/settings_store.hpp"

namespace orchard {

std::string OwnedKnifeKey(int32_t knifeNumber) { return std::string(keys::kKnifeSel) + std::to_string(knifeNumber); }

SettingsStore& SavedProgress(Runtime& runtime) {
  SettingsStore* store = runtime.services().get<SettingsStore>();
  if (!store) throw std::logic_error("saved progress: the run has no SettingsStore service");
  return *store;
}

}  // namespace orchard
