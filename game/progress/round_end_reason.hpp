#pragma once
// On a text of the game-over panel: each time the panel opens it says why the round ended, timeUp when
// the timer bar ran out, livesOut otherwise (the last life went on a bomb or a miss).

#include <string>

#include "platform/core/component.hpp"

namespace orchard {

class RoundEndReason : public Component {
 public:
  std::string timeUp;
  std::string livesOut;

  void VisitFields(FieldVisitor& v) override;
  void OnEnable() override;
};

}  // namespace orchard
