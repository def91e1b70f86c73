#pragma once
// What a trigger-enter callback learns about the contact. Physics fills it after each step; core only
// delivers it (Runtime::DispatchTriggerEnter).

#include "platform/core/handles.hpp"

namespace orchard {

struct TriggerContact {
  ObjectRef other;                 // the other object
  ComponentRefBase otherCollider;  // the other object's collider that touched

  // The other object, or nullptr when it is gone.
  GameObject* gameObject() const { return other.get(); }
};

}  // namespace orchard
