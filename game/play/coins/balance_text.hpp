#pragma once
// The coin balance ("Coins") as a text shows it: the HUD's coin counter writes it with ShowBalance, and
// a BalanceText keeps its own object's text on it every frame while shown (the knife shop's balance,
// whose panel covers the HUD counter; coins change there by a purchase or a coin video).

#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"

namespace orchard {

class Runtime;
class Text;

// Writes the stored balance into `text`, in decimal.
void ShowBalance(Runtime& runtime, Text& text);

class BalanceText : public Component {
 public:
  void Update() override;
};

}  // namespace orchard
