/*
 * Formats the saved coin count, 0 when none is stored; BalanceText reads it again each frame, so a
 * change needs no notification.
 */
#include "game/play/coins/balance_text.hpp"

#include <string>

#include "game/state/saved_progress.hpp"
#include "platform/core/runtime.hpp"
#include "platform/store/settings_store.hpp"
#include "platform/ui/text.hpp"

namespace orchard {

void ShowBalance(Runtime& runtime, Text& text) {
  text.text = std::to_string(SavedProgress(runtime).GetInt(keys::kCoins, 0));
}

void BalanceText::Update() {
  if (Text* text = GetComponent<Text>()) ShowBalance(runtime(), *text);
}

}  // namespace orchard
