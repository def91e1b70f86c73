#pragma once
// An animation clip: a length, a loop flag, curves that animate properties of objects at or below the
// animator's object, and events that call a method by name at a clip time. Loaded from a JSON file
// (format: assets/anim/README.md) through the asset library (kind "animationClip"); shared and never
// changed once loaded. Times are kept both in seconds and in exact clock ticks (rounded to 10 µs, as
// timed invocations are), so an event at 0.5 s falls on frame 30 at 60 fps exactly.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/curve.hpp"
#include "platform/core/time.hpp"
#include "platform/anim/animated_property.hpp"

namespace orchard {

struct AssetSource;

enum class Interpolation { Linear, Smooth, Step };

// One key of a curve over asset references (sprite swaps): a step key.
struct AssetKey {
  float time = 0;
  std::string path;
};

struct ClipCurve {
  std::string path;      // object path below the animator's object, "" for that object itself
  std::string property;  // as written ("SpriteRenderer.color.a"); a cross-fade pairs curves by path and property
  AnimatedProperty target;
  Interpolation interpolation = Interpolation::Linear;
  // Exactly one of the two is filled.
  std::vector<CurveKey> numberKeys;  // sorted by time
  std::vector<AssetKey> assetKeys;   // sorted by time
  Curve shape;                       // numberKeys with the tangents of `interpolation` (Linear, Smooth)

  bool animatesAssets() const { return !assetKeys.empty(); }
  // Value at `seconds`; `stepped` forces step keys (targets that are bool, integer or the active flag).
  float NumberAt(float seconds, bool stepped) const;
  // Index of the asset key in force at `seconds` (the first key before it).
  size_t AssetKeyAt(float seconds) const;
};

// The argument an event passes: nothing, an integer, a number or a text. The method's form decides
// what it receives (see clip_events.hpp).
struct EventArgument {
  enum class Kind { None, Integer, Number, Text };
  Kind kind = Kind::None;
  int32_t integer = 0;
  float number = 0;
  std::string text;
};

struct ClipEvent {
  float time = 0;
  Ticks ticks = 0;
  std::string method;
  EventArgument argument;
};

struct AnimationClip {
  static constexpr const char* assetKind = "animationClip";

  float length = 0;
  Ticks lengthTicks = 0;
  bool loop = false;
  std::vector<ClipCurve> curves;
  std::vector<ClipEvent> events;  // sorted by time (stable: events at one time keep their file order)
};

// Parses a clip file; throws AnimFileError naming the key that is wrong.
std::shared_ptr<AnimationClip> LoadAnimationClip(const AssetSource& source);

}  // namespace orchard
