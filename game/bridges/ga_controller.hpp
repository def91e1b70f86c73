#pragma once
// The component that initialises the analytics SDK when it is created (the SDK reads its keys from its
// own settings). Progression events are sent through LogProgression (bridges.hpp), not through it.

#include "platform/core/component.hpp"

namespace orchard {

class GAController : public Component {
 public:
  void Awake() override;
};

}  // namespace orchard
