#pragma once
// The Animator component: plays an animator controller (AssetRef, kind "animatorController") on its
// object and the objects below it. Scene fields: "controller", "speed" (1; scales every layer's time
// and cross-fades; below 0 counts as 0), and the component's enabled flag.
//
// What a caller may rely on:
//  - Parameters: integers and triggers, declared by the controller, start at their defaults when the
//    animator first meets its controller (also when it was never active). An unknown name, or an
//    integer call on a trigger (or the reverse), is logged with the object path and changes nothing
//    (GetInteger then reads 0). A trigger stays set until a transition that names it is taken (which
//    unsets it: one SetTrigger is used up by one transition, however often it was set) or ResetTrigger.
//  - Enabling: when the animator becomes enabled on an active object (creation, SetActive(true),
//    SetEnabled(true)) every layer starts its default state from time 0.
//  - Deactivation (object inactive or animator disabled): nothing plays and no event fires; the
//    current state names stay readable as they were. On re-activation every layer starts its default
//    state again from 0; the parameter values (integers and pending triggers) are kept.
//  - Play(state, layer, normalizedTime) switches at once: the queries below read the new state
//    immediately, a running cross-fade on that layer is dropped. Without a layer (-1) the first layer
//    that has the state plays it. The start time is normalizedTime × the clip's length. An unknown
//    state or layer is logged and changes nothing. On an animator that is not active and enabled
//    Play is logged and ignored (re-activation starts the default state anyway).
//  - During a cross-fade the current state is already the destination, from the moment the transition
//    is taken: GetCurrentStateName and IsInState name the destination, GetNormalizedTime is the
//    destination's, IsInTransition is true. The source keeps playing (and firing its events) until the
//    fade ends; transitions are not taken again on that layer before it ends.
//  - When it runs: AnimatorSystem::Step, which the app loop calls once a frame right after the updates
//    (Runtime::RunUpdates) and before EndFrame. So parameters, triggers and Play calls made in timed
//    invocations, routines and updates take effect in the same frame; the step advances each layer by
//    the frame's time, fires the events passed over (see clip_events.hpp), then takes at most one
//    transition per layer, then writes the pose. A state is shown at its start time, its events at that
//    time firing, by the step that takes the transition into it, or for Play and enabling by the next
//    step; it advances from the step after (what a long frame had left after the transition is not
//    carried into the new state). A state entered from inside an animation event waits for the next
//    frame's step. Layers step in order; a later layer's pose wins where two animate the same
//    target.
//  - Bindings are resolved once per state entry; objects and components added later are not seen
//    until the state is entered again.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/assets.hpp"
#include "platform/core/component.hpp"
#include "platform/anim/animator_controller.hpp"
#include "platform/anim/layer_playback.hpp"
#include "platform/anim/transition_rules.hpp"

namespace orchard {

class Animator : public Component {
 public:
  AssetRef<AnimatorController> controller;
  float speed = 1;

  void VisitFields(FieldVisitor& v) override;
  void OnEnable() override;

  void SetInteger(std::string_view name, int32_t value);
  int32_t GetInteger(std::string_view name);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);

  void Play(std::string_view state, int layer = -1, float normalizedTime = 0);

  int layerCount() const { return controller ? static_cast<int>(controller->layers.size()) : 0; }
  // "" without a controller or for a layer out of range.
  std::string GetCurrentStateName(int layer = 0) const;
  bool IsInState(std::string_view state, int layer = 0) const;
  // Time in the current state as a fraction of its clip, counting loops (1.5: half-way through the
  // second pass of a looping state; a state that does not loop goes on past 1 while it holds its last
  // pose); 1 for a state without a clip; 0 without a controller.
  float GetNormalizedTime(int layer = 0) const;
  bool IsInTransition(int layer = 0) const;

  // One animation step (AnimatorSystem only): see above.
  void StepAnimation();

 private:
  // Builds parameters and layers when the controller is new to this animator.
  bool ensureController();
  int findParameter(std::string_view name, AnimatorParameter::Type type, std::string_view call);
  void enterState(int layer, int state, Ticks time);
  const LayerPlayback* playbackOf(int layer) const;
  void stepLayer(int layer, Ticks elapsed);
  // Advances `playback` by `elapsed` (unless fresh) and fires the events passed over; false when an
  // event changed the animator under it (the step then stops).
  bool advance(int layer, StatePlayback& playback, Ticks elapsed);
  // Still active, enabled and on the controller the running step began with.
  bool playingThisStep() const;
  // That, and `layer` has entered no state since `generation`.
  bool stillPlaying(int layer, uint64_t generation) const;
  void takeTransition(int layer, const AnimatorTransition& transition);
  void writePose(int layer);

  AssetRef<AnimatorController> builtFor_;  // the controller parameters_ and layers_ belong to (kept alive)
  ParameterValues parameters_;
  std::vector<LayerPlayback> layers_;
  Ticks lastStep_ = 0;
  const AnimatorController* stepping_ = nullptr;  // the controller of the step running now
};

}  // namespace orchard
