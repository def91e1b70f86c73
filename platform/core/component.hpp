#pragma once
// The base class of every behaviour attached to a scene object.
//
// Callbacks (override what you need; each runs guarded: an exception ends only that callback and is
// logged to stderr and the trace with the object path):
//  - Awake(): once, when the component first exists on an object that is active in the hierarchy:
//    inside the scene load, inside Instantiate, inside AddComponent, or at the first activation.
//  - OnEnable(): right after Awake and whenever the component becomes enabled on an active object or
//    its object becomes active in the hierarchy. Always before Start.
//  - Start(): once, before the component's first Update, in the update phase of the first frame that
//    begins after the component was created (so a clone or an added component starts on the next frame).
//  - Update(): every frame while enabled on an active object, after Start.
//  - OnTriggerEnter(contact): after the physics step that began a trigger contact (see
//    Runtime::DispatchTriggerEnter); delivered also to disabled components of an active object.
//  - OnDisable(): when the component stops being enabled-and-active, and before OnDestroy.
//  - OnApplicationPause(paused): when the application is paused or resumed (enabled components of
//    active objects).
//  - OnDestroy(): at the end of the frame in which the component or its object was destroyed, for
//    components that were awoken.
// In an activated subtree parents run before children and components in declaration order.
// A component whose object is marked for destruction gets no further callbacks but OnDisable/OnDestroy.
//
// The scene operations below (Instantiate, Destroy, lookups) forward to the runtime's Scene; their
// template members are defined in "platform/core/runtime.hpp", which code using them includes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/fields.hpp"
#include "platform/core/handles.hpp"
#include "platform/core/math.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/trigger_contact.hpp"

namespace orchard {

class ComponentType;
class GameObject;
class Runtime;
class Transform;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnTriggerEnter(const TriggerContact& /*contact*/) {}
  virtual void OnDisable() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnDestroy() {}

  // The reflected fields (see fields.hpp). The default lists none.
  virtual void VisitFields(FieldVisitor& /*visitor*/) {}

  GameObject& gameObject() const { return *owner_; }
  // Defined inline with GameObject and Scene (game_object.hpp, scene.hpp): every-frame code calls them.
  inline Transform& transform() const;
  inline Runtime& runtime() const;
  // The registered type (name, methods).
  const ComponentType& type() const { return *type_; }
  ComponentRefBase ref() const { return ComponentRefBase(this); }

  bool enabled() const { return enabled_; }
  // Enabling or disabling runs OnEnable/OnDisable at once when the object is active in the hierarchy.
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and not destroyed.
  inline bool isActiveAndEnabled() const;
  // Destroy() was called on this component or its object (and the end of that frame has not come yet).
  inline bool markedForDestroy() const;
  // Grows with every object and component created; a later creation has a larger number.
  uint64_t creationOrder() const { return creationOrder_; }

  // Components of this object (see GameObject for the exact rules).
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* AddComponent();

  // Timed invocations of this component's methods by their exact names (the class's method table).
  // Due on the first frame whose game time is at least the time of the scheduling frame plus `delay`
  // (exact ticks: 0.2 s is 12 frames at 60 fps), run in the timed-work phase; a delay of 0 runs at the
  // next timed-work phase, never inside the call that schedules it (a call scheduled from inside a
  // running invocation waits for the next frame). Calls falling due in the same phase run in order of
  // due time, then of scheduling. Scheduling a name twice gives two independent calls. Pending calls
  // survive deactivation of the object and disabling of the component (they still run), and are
  // dropped when the component or its object is destroyed. An unknown name is logged (with the object
  // path) and nothing is scheduled.
  void Invoke(std::string_view method, float delay);
  // Repeats fall at firstDelay + k × interval (k = 0, 1, 2 ...), on the tick grid, without drift. A
  // repeating call runs at most once per timed-work phase: after a long frame that spans several
  // repeats it runs once and the repeats missed inside that frame are dropped; the next one falls on the
  // next grid point after the current time. An interval ≤ 0 counts as the smallest step: once a frame.
  void InvokeRepeating(std::string_view method, float firstDelay, float interval);
  // Cancels every pending call of this component (or of one name), also the one running right now:
  // a repeating call cancelled from inside itself does not repeat.
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking(std::string_view method) const;
  bool IsInvoking() const;

  // Starts a routine owned by this component (see routine.hpp); returns 0 when it was skipped or
  // already finished in its first step.
  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId routine);
  void StopAllCoroutines();

  // Scene operations, forwarding to runtime().scene() (see Scene for their rules).
  GameObject* Instantiate(ObjectRef original, Vec3 position, Vec3 eulerAngles) const;
  GameObject* Instantiate(ObjectRef original, Transform* parent) const;
  GameObject* Instantiate(ObjectRef original) const;
  void Destroy(ObjectRef object, float delay = 0) const;
  void Destroy(Component* component, float delay = 0) const;
  void DontDestroyOnLoad(ObjectRef object) const;
  template <class T>
  T* FindObjectOfType() const;
  template <class T>
  std::vector<T*> FindObjectsOfType() const;

 private:
  friend class Scene;
  GameObject* owner_ = nullptr;
  const ComponentType* type_ = nullptr;
  SlotPool<Component>::Id id_;
  uint64_t creationOrder_ = 0;
  int createdFrame_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  // Lifecycle flags in one byte, so that the update pass tests a component with one compare.
  enum Flag : uint8_t {
    kStarted = 1,
    kEnableNotified = 2,  // OnEnable ran and OnDisable has not yet
    kDoomed = 4,
    kUpdates = 8,  // its type may have an Update of its own (ComponentType::updates)
  };
  bool is(Flag flag) const { return (flags_ & flag) != 0; }
  void mark(Flag flag, bool on) { flags_ = static_cast<uint8_t>(on ? flags_ | flag : flags_ & ~flag); }
  uint8_t flags_ = 0;

  friend class ComponentRefBase;
};

}  // namespace orchard
