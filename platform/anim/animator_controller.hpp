#pragma once
// An animator controller: integer and trigger parameters, and layers, each a state machine of states
// (a clip, a speed, a loop flag) with a default state and transitions. Loaded from a JSON file
// (format: assets/anim/README.md) through the asset library (kind "animatorController"), which also
// loads the clips it names; shared and never changed once loaded. Names are resolved to indices at load.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/assets.hpp"
#include "platform/core/time.hpp"
#include "platform/anim/animation_clip.hpp"

namespace orchard {

struct AnimatorParameter {
  enum class Type { Int, Trigger };
  std::string name;
  Type type = Type::Int;
  int32_t defaultValue = 0;  // triggers start unset (0)
};

struct TransitionCondition {
  enum class Test { Equals, NotEquals, Greater, Less, Trigger };
  int parameter = 0;  // index into the controller's parameters
  Test test = Test::Trigger;
  int32_t value = 0;  // the integer compared with (not used by Trigger)
};

struct AnimatorTransition {
  int from = -1;  // the source state's index, or -1 for "from any state"
  int to = 0;
  std::vector<TransitionCondition> conditions;  // all must hold
  // Normalised time of the source state (counting loops: 1.5 is half-way through the second pass) from
  // which on the transition may be taken; none: at any time.
  std::optional<float> exitTime;
  float duration = 0;  // seconds of cross-fade
  Ticks durationTicks = 0;
  // Any-state transitions only: may restart the state it leads to when that is the current one.
  bool toSelf = false;
};

struct AnimatorState {
  std::string name;
  AssetRef<AnimationClip> clip;  // empty: a state that animates nothing and is finished at once
  float speed = 1;
  bool loop = false;  // the state's own flag, else the clip's

  Ticks lengthTicks() const { return clip ? clip->lengthTicks : 0; }
  // `time` (state time in ticks, counting loops) as a fraction of the clip; 1 for a state without length.
  double NormalizedTime(Ticks time) const;
  // The clip time in seconds that `time` shows: wrapped for a looping state, held at the end otherwise.
  float ClipSeconds(Ticks time) const;
};

struct AnimatorLayer {
  std::string name;
  std::vector<AnimatorState> states;
  int defaultState = 0;
  std::vector<AnimatorTransition> transitions;  // any-state and per-state, in file order

  // Index of the state named `name`, or -1.
  int FindState(std::string_view name) const;
};

struct AnimatorController {
  static constexpr const char* assetKind = "animatorController";

  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;

  // Index of the parameter named `name`, or -1.
  int FindParameter(std::string_view name) const;
};

// Parses a controller file, loading the clips it names through `library`; throws AnimFileError naming
// the key that is wrong (or AssetError for a clip that fails to load).
std::shared_ptr<AnimatorController> LoadAnimatorController(const AssetSource& source, AssetLibrary& library);

}  // namespace orchard
