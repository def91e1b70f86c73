// The per-frame step of an Animator (see animator.hpp for its order and rules).

#include <algorithm>
#include <cmath>

#include "platform/anim/animator.hpp"
#include "platform/anim/clip_events.hpp"
#include "platform/anim/pose.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {

namespace {

// Clock ticks scaled by a speed; exact for speed 1, so frame-exact event times stay exact.
Ticks Scaled(Ticks ticks, double speed) {
  if (speed == 1) return ticks;
  // Written as a negation so that NaN also gives 0 and does not reach llround.
  if (!(speed > 0)) return 0;
  return std::llround(static_cast<double>(ticks) * speed);
}

}  // namespace

void Animator::StepAnimation() {
  if (!isActiveAndEnabled() || !ensureController()) return;
  const Ticks now = runtime().time().now();
  // The animator's speed is applied here and the state's speed in advance; fades use only the
  // first. For 1000 ticks at speed 2 and state speed 0.5, the state moves 1000 and the fade 2000.
  const Ticks elapsed = Scaled(std::max<Ticks>(0, now - lastStep_), speed);
  lastStep_ = now;
  // Events may change the controller field; this copy keeps the clips alive until the step is over.
  const AssetRef<AnimatorController> playing = builtFor_;
  stepping_ = playing.get();
  for (int layer = 0; layer < layerCount() && playingThisStep(); ++layer) {
    // A controller assigned while the animator is already enabled gets no OnEnable, so its layers
    // start here.
    if (layers_[size_t(layer)].current.state < 0) enterState(layer, playing->layers[size_t(layer)].defaultState, 0);
    stepLayer(layer, elapsed);
  }
  stepping_ = nullptr;
}

bool Animator::playingThisStep() const {
  // Both comparisons are needed: an event may change only the controller field, or also call
  // something like SetInteger, which rebuilds builtFor_ to match the new field.
  return isActiveAndEnabled() && builtFor_.get() == stepping_ && controller == builtFor_;
}

bool Animator::stillPlaying(int layer, uint64_t generation) const {
  // The order matters: layers_ may have been rebuilt with fewer layers, and is indexed only once
  // the controller is known to be unchanged.
  return playingThisStep() && layers_[size_t(layer)].generation == generation;
}

// `playback` lies inside layers_, which an event can overwrite or rebuild. After false, callers
// must return without using it again.
bool Animator::advance(int layer, StatePlayback& playback, Ticks elapsed) {
  const AnimatorState& state = stepping_->layers[size_t(layer)].states[size_t(playback.state)];
  StepWindow window{playback.time, playback.time, playback.fresh};
  if (!playback.fresh) playback.time += Scaled(elapsed, state.speed);
  playback.fresh = false;
  window.to = playback.time;
  if (!state.clip) return true;
  // Read before any event fires, so that a Play call from an event shows up as a difference.
  const uint64_t generation = layers_[size_t(layer)].generation;
  bool playing = true;
  ForEachEventIn(*state.clip.get(), state.loop, window, [&](const ClipEvent& event) {
    DispatchEvent(runtime(), gameObject(), event, state.clip.path());
    return playing = stillPlaying(layer, generation);
  });
  return playing;
}

void Animator::stepLayer(int layer, Ticks elapsed) {
  const AnimatorLayer& definition = stepping_->layers[size_t(layer)];
  LayerPlayback& playback = layers_[size_t(layer)];
  if (!advance(layer, playback.current, elapsed)) return;
  if (playback.leaving) {
    if (!advance(layer, *playback.leaving, elapsed)) return;
    playback.fadeElapsed += elapsed;
    // Once the fade has ended, the check below can take a new transition in the same step.
    if (playback.fadeElapsed >= playback.fadeDuration) playback.leaving.reset();
  }
  if (!playback.leaving) {
    const AnimatorState& state = definition.states[size_t(playback.current.state)];
    if (const AnimatorTransition* transition = ChooseTransition(definition, playback.current.state,
                                                                state.NormalizedTime(playback.current.time), parameters_)) {
      takeTransition(layer, *transition);
      // The new state is fresh, so this fires its events at time 0 without advancing it.
      if (!advance(layer, playback.current, 0)) return;
    }
  }
  writePose(layer);
}

void Animator::takeTransition(int layer, const AnimatorTransition& transition) {
  parameters_.ConsumeTriggers(transition);
  LayerPlayback& playback = layers_[size_t(layer)];
  std::optional<StatePlayback> leaving;
  // Moved out before enterState overwrites `current`, and stored only afterwards because
  // enterState clears `leaving`. A zero duration leaves it empty, which makes a hard cut.
  if (transition.durationTicks > 0) leaving = std::move(playback.current);
  enterState(layer, transition.to, 0);
  playback.leaving = std::move(leaving);
  playback.fadeDuration = transition.durationTicks;
}

void Animator::writePose(int layer) {
  const AnimatorLayer& definition = stepping_->layers[size_t(layer)];
  const LayerPlayback& playback = layers_[size_t(layer)];
  std::vector<PoseValue> pose;
  SamplePose(playback.current.bindings,
             definition.states[size_t(playback.current.state)].ClipSeconds(playback.current.time), pose);
  if (playback.leaving) {
    std::vector<PoseValue> from;
    SamplePose(playback.leaving->bindings,
               definition.states[size_t(playback.leaving->state)].ClipSeconds(playback.leaving->time), from);
    // A source is kept only for durations above 0, so this never divides by zero, and stepLayer
    // drops it once the fade is complete, which keeps the weight below 1. 50 of 200 ticks gives
    // 0.25.
    pose = Blend(from, pose, static_cast<float>(static_cast<double>(playback.fadeElapsed) /
                                                static_cast<double>(playback.fadeDuration)));
  }
  WritePose(pose);
}

}  // namespace orchard
