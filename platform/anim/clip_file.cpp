// Parsing of clip files (format: assets/anim/README.md).

#include <algorithm>

#include "platform/anim/animation_clip.hpp"
#include "platform/anim/json_reader.hpp"
#include "platform/core/assets.hpp"

namespace orchard {

namespace {

// Both ends are allowed, so a key or event may sit exactly at the clip's length.
float ReadTime(const JsonReader& node, float length) {
  float time = node.Number();
  if (time < 0 || time > length) node.Fail("time " + std::to_string(time) + " lies outside the clip (0 to its length)");
  return time;
}

// A missing entry reads as "linear", so the failure at the end is reached only when the entry
// exists and At can point to it.
Interpolation ReadInterpolation(const JsonReader& curve) {
  std::string name = curve.Text("interpolation", "linear");
  if (name == "linear") return Interpolation::Linear;
  if (name == "smooth") return Interpolation::Smooth;
  if (name == "step") return Interpolation::Step;
  curve.At("interpolation").Fail("expected \"linear\", \"smooth\" or \"step\"");
}

// Tangents that make Hermite segments straight lines (Linear) or ease in and out of every key (Smooth).
Curve ShapeOf(std::vector<CurveKey> keys, Interpolation interpolation) {
  // Keys (0 s, 0) and (2 s, 10) give slope 5, stored as the way out of the first and the way into
  // the second. Writing the bound as i + 1 < size keeps an empty list from wrapping around.
  if (interpolation == Interpolation::Linear)
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
      float span = keys[i + 1].time - keys[i].time;
      // Two keys may share a time, and the zero slope then avoids a division by zero.
      float slope = span > 0 ? (keys[i + 1].value - keys[i].value) / span : 0;
      keys[i].outTangent = slope;
      keys[i + 1].inTangent = slope;
    }
  return Curve(std::move(keys));
}

// Reads one curve, whose keys all go either to assetKeys or to numberKeys. The first key decides
// which, and every later key must follow it.
ClipCurve ReadCurve(const JsonReader& node, float length) {
  node.ExpectObject({"path", "property", "interpolation", "keys"});
  ClipCurve curve;
  curve.path = node.Text("path", "");
  curve.property = node.At("property").Text();
  try {
    // Parse knows nothing of the file, so its exception is turned into a failure at the "property"
    // entry.
    curve.target = AnimatedProperty::Parse(curve.property);
  } catch (const std::invalid_argument& error) {
    node.At("property").Fail(error.what());
  }
  curve.interpolation = ReadInterpolation(node);
  std::vector<JsonReader> keys = node.At("keys").Items();
  if (keys.empty()) node.At("keys").Fail("a curve needs at least one key");
  // The tests run from left to right: element 1 may be read only once the key is known to be an
  // array of two. A first key of another size counts as a number key here and is refused by the
  // pair check in the loop.
  const bool assets = keys.front().value().is_array() && keys.front().value().size() == 2 &&
                      keys.front().value()[1].is_string();
  if (assets && curve.target.kind != AnimatedProperty::Kind::Field)
    node.At("keys").Fail("asset keys animate a component's asset field, not \"" + curve.property + "\"");
  float previous = 0;
  for (const JsonReader& key : keys) {
    std::vector<JsonReader> pair = key.Items();
    if (pair.size() != 2) key.Fail("a key is [time, value]");
    float time = ReadTime(pair[0], length);
    // Equal times pass, which allows a jump in value at one moment. Starting `previous` at 0 is
    // enough because ReadTime refuses negative times.
    if (time < previous) pair[0].Fail("keys must be in time order");
    previous = time;
    if (assets) {
      curve.assetKeys.push_back({time, pair[1].Text()});
    } else if (pair[1].value().is_boolean()) {
      // True and false become 1 and 0; when written to a bool field, a number above 0.5 counts as
      // true again.
      curve.numberKeys.push_back({time, pair[1].Boolean() ? 1.0f : 0.0f});
    } else {
      if (pair[1].value().is_string()) pair[1].Fail("a curve's keys are all numbers (or true/false) or all asset paths");
      curve.numberKeys.push_back({time, pair[1].Number()});
    }
  }
  // For asset keys numberKeys is empty, so the shape is built from no keys.
  curve.shape = ShapeOf(curve.numberKeys, curve.interpolation);
  return curve;
}

EventArgument ReadArgument(const JsonReader& node) {
  EventArgument argument;
  // Integers are tested first because is_number() is true for them as well; in the other order an
  // integer method could never get its argument.
  if (node.value().is_number_integer()) {
    argument.kind = EventArgument::Kind::Integer;
    argument.integer = node.Integer();
    argument.number = static_cast<float>(argument.integer);
  } else if (node.value().is_number()) {
    argument.kind = EventArgument::Kind::Number;
    argument.number = node.Number();
  } else if (node.value().is_string()) {
    argument.kind = EventArgument::Kind::Text;
    argument.text = node.Text();
  } else {
    node.Fail("an event's argument is an integer, a number or a text");
  }
  return argument;
}

ClipEvent ReadEvent(const JsonReader& node, float length) {
  node.ExpectObject({"time", "method", "argument"});
  ClipEvent event;
  event.time = ReadTime(node.At("time"), length);
  // Uses the same conversion as the clip's length, so an event at the very end lands exactly on
  // lengthTicks.
  event.ticks = Time::TicksFromDelay(event.time);
  event.method = node.At("method").Text();
  if (event.method.empty()) node.At("method").Fail("empty method name");
  if (auto argument = node.Find("argument")) event.argument = ReadArgument(*argument);
  return event;
}

}  // namespace

std::shared_ptr<AnimationClip> LoadAnimationClip(const AssetSource& source) {
  nlohmann::json document = JsonReader::ReadFile(source.file.string());
  JsonReader root(document, "");
  root.ExpectObject({"length", "loop", "curves", "events"});
  auto clip = std::make_shared<AnimationClip>();
  // The length has to be read before curves and events, since their times are checked against it.
  clip->length = root.At("length").Number();
  if (clip->length < 0) root.At("length").Fail("a clip's length is 0 or more seconds");
  clip->lengthTicks = Time::TicksFromDelay(clip->length);
  clip->loop = root.Boolean("loop", false);
  if (clip->loop && clip->lengthTicks == 0) root.At("loop").Fail("a looping clip needs a length above 0");
  for (const JsonReader& curve : root.Items("curves")) clip->curves.push_back(ReadCurve(curve, clip->length));
  for (const JsonReader& event : root.Items("events")) clip->events.push_back(ReadEvent(event, clip->length));
  // ForEachEventIn relies on this order to fire in time order. The stable sort keeps events of the
  // same tick in file order.
  std::stable_sort(clip->events.begin(), clip->events.end(),
                   [](const ClipEvent& a, const ClipEvent& b) { return a.ticks < b.ticks; });
  return clip;
}

}  // namespace orchard
