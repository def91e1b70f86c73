/*
 * Holds an animator's parameter values and per-layer playback and changes them on request, while
 * the frame step moves time on. ensureController builds that data for the assigned controller, and
 * OnEnable and Play then put layers into states through enterState. State and parameter indices
 * refer to builtFor_, the controller the data was built from, so lookups by index go there. The
 * const queries go through playbackOf, which refuses data that no longer matches the controller
 * field.
 */
#include "platform/anim/animator.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/runtime.hpp"

namespace orchard {

void Animator::VisitFields(FieldVisitor& v) {
  v.field("controller", controller);
  v.field("speed", speed);
}

// Rebuilds only when the controller differs from builtFor_, so repeated calls keep values and
// playback. A new controller discards both. Clearing the field returns false but leaves the data,
// so assigning the same controller again picks it up unchanged.
bool Animator::ensureController() {
  if (!controller) return false;
  if (builtFor_ == controller) return true;
  builtFor_ = controller;
  parameters_ = ParameterValues::DefaultsOf(*controller.get());
  layers_.assign(controller->layers.size(), LayerPlayback{});
  return true;
}

void Animator::OnEnable() {
  if (!ensureController()) return;
  // Without this, the first step after a pause would count the whole disabled time as elapsed.
  lastStep_ = runtime().time().now();
  for (int layer = 0; layer < layerCount(); ++layer) enterState(layer, controller->layers[size_t(layer)].defaultState, 0);
}

// Needs a built controller and valid indices. Whatever the layer was playing is replaced,
// including the source of a running fade, so a caller that wants a fade must set it up after this
// call.
void Animator::enterState(int layer, int state, Ticks time) {
  LayerPlayback& playback = layers_[size_t(layer)];
  const AnimatorState& entered = builtFor_->layers[size_t(layer)].states[size_t(state)];
  // The `true` marks the state as fresh: the next advance shows it at `time` without moving it, so
  // events at the start time can still fire.
  playback.current = StatePlayback{state, time, true, {}};
  if (entered.clip) playback.current.bindings = BindClip(*entered.clip.get(), entered.clip.path(), gameObject(), runtime());
  playback.leaving.reset();
  playback.fadeElapsed = playback.fadeDuration = 0;
  // Lets a step that is firing events notice that the layer was re-entered, even when it is the
  // same state again.
  ++playback.generation;
}

// Returns -1 after reporting the problem under the name in `call`, so callers just do nothing.
int Animator::findParameter(std::string_view name, AnimatorParameter::Type type, std::string_view call) {
  if (!ensureController()) {
    runtime().ReportError(*this, call, "no controller, so no parameter \"" + std::string(name) + "\"");
    return -1;
  }
  int index = builtFor_->FindParameter(name);
  if (index < 0) {
    runtime().ReportError(*this, call, "no parameter \"" + std::string(name) + "\"");
    return -1;
  }
  // There are two types, so the wanted one tells the actual one: asking for Int and failing means
  // it is a trigger.
  if (builtFor_->parameters[size_t(index)].type != type) {
    runtime().ReportError(*this, call,
                          std::string("\"").append(name) + "\" is " +
                              (type == AnimatorParameter::Type::Int ? "a trigger" : "an integer") + "; nothing changed");
    return -1;
  }
  return index;
}

void Animator::SetInteger(std::string_view name, int32_t value) {
  int index = findParameter(name, AnimatorParameter::Type::Int, "SetInteger");
  if (index >= 0) parameters_.values[size_t(index)] = value;
}

int32_t Animator::GetInteger(std::string_view name) {
  int index = findParameter(name, AnimatorParameter::Type::Int, "GetInteger");
  return index >= 0 ? parameters_.values[size_t(index)] : 0;
}

void Animator::SetTrigger(std::string_view name) {
  int index = findParameter(name, AnimatorParameter::Type::Trigger, "SetTrigger");
  if (index >= 0) parameters_.values[size_t(index)] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
  int index = findParameter(name, AnimatorParameter::Type::Trigger, "ResetTrigger");
  if (index >= 0) parameters_.values[size_t(index)] = 0;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  // Appended rather than "\"" + std::string(state): g++ 12 warns falsely (-Wrestrict) on that at -O3.
  const std::string quoted = std::string("\"").append(state).append("\"");
  if (!isActiveAndEnabled()) {
    runtime().log().Info(gameObject().path() + ": Animator.Play(" + quoted + ") ignored: the animator is not active");
    return;
  }
  if (!ensureController()) {
    runtime().ReportError(*this, "Play", "no controller, so no state " + quoted);
    return;
  }
  if (layer >= layerCount()) {
    runtime().ReportError(*this, "Play", "no layer " + std::to_string(layer) + " (the controller has " +
                                             std::to_string(layerCount()) + ") for state " + quoted);
    return;
  }
  int first = layer < 0 ? 0 : layer;
  int last = layer < 0 ? layerCount() - 1 : layer;
  for (int at = first; at <= last; ++at) {
    const AnimatorLayer& definition = builtFor_->layers[size_t(at)];
    int index = definition.FindState(state);
    // With a fixed layer this ends the loop, and the error below is reported.
    if (index < 0) continue;
    // Negative starts count as 0, but there is no upper limit: 1.5 on a 200-tick clip enters at
    // tick 300, which a looping state shows as tick 100 and another as its end.
    double fraction = std::max(0.0f, normalizedTime);
    enterState(at, index, std::llround(fraction * double(definition.states[size_t(index)].lengthTicks())));
    return;
  }
  runtime().ReportError(*this, "Play", "no state " + quoted + (layer < 0 ? " on any layer" : " on layer " + std::to_string(layer)));
}

const LayerPlayback* Animator::playbackOf(int layer) const {
  // After a controller swap the old layers stay until the next rebuild; this keeps their indices
  // from being looked up in the wrong controller.
  if (!builtFor_ || builtFor_ != controller || layer < 0 || layer >= static_cast<int>(layers_.size())) return nullptr;
  const LayerPlayback& playback = layers_[size_t(layer)];
  return playback.current.state < 0 ? nullptr : &playback;
}

std::string Animator::GetCurrentStateName(int layer) const {
  const LayerPlayback* playback = playbackOf(layer);
  return playback ? builtFor_->layers[size_t(layer)].states[size_t(playback->current.state)].name : std::string();
}

bool Animator::IsInState(std::string_view state, int layer) const {
  // Without the playback test, an empty name would match a layer that has no current state.
  return playbackOf(layer) && GetCurrentStateName(layer) == state;
}

float Animator::GetNormalizedTime(int layer) const {
  const LayerPlayback* playback = playbackOf(layer);
  if (!playback) return 0;
  const AnimatorState& state = builtFor_->layers[size_t(layer)].states[size_t(playback->current.state)];
  return static_cast<float>(state.NormalizedTime(playback->current.time));
}

bool Animator::IsInTransition(int layer) const {
  const LayerPlayback* playback = playbackOf(layer);
  return playback && playback->leaving.has_value();
}

}  // namespace orchard
