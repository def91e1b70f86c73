/*
 * Reads the coin balance afresh through Wallet on every call, so code that changes coins need not
 * notify the text.
 */
#include "game/play/coins/balance_text.hpp"

#include <string>

#include "game/state/wallet.hpp"
#include "platform/core/runtime.hpp"
#include "platform/ui/text.hpp"

namespace orchard {

void ShowBalance(Runtime& runtime, Text& text) {
  text.text = std::to_string(Wallet(runtime).Balance());
}

void BalanceText::Update() {
  if (Text* text = GetComponent<Text>()) ShowBalance(runtime(), *text);
}

}  // namespace orchard
