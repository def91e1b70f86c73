// Parsing of animator controller files (format: assets/anim/README.md).

#include <set>

#include "platform/anim/animator_controller.hpp"
#include "platform/anim/json_reader.hpp"

namespace orchard {

namespace {

// An integer parameter may leave out its default and then keeps the one AnimatorParameter starts
// with. A trigger with a default is refused rather than ignored.
AnimatorParameter ReadParameter(const JsonReader& node) {
  node.ExpectObject({"name", "type", "default"});
  AnimatorParameter parameter;
  parameter.name = node.At("name").Text();
  std::string type = node.At("type").Text();
  if (type == "int") {
    parameter.type = AnimatorParameter::Type::Int;
    if (auto fallback = node.Find("default")) parameter.defaultValue = fallback->Integer();
  } else if (type == "trigger") {
    parameter.type = AnimatorParameter::Type::Trigger;
    if (node.Has("default")) node.At("default").Fail("a trigger has no default: it starts unset");
  } else {
    node.At("type").Fail("expected \"int\" or \"trigger\"");
  }
  return parameter;
}

AnimatorState ReadState(const JsonReader& node, AssetLibrary& library) {
  node.ExpectObject({"name", "clip", "speed", "loop"});
  AnimatorState state;
  state.name = node.At("name").Text();
  if (auto clip = node.Find("clip")) {
    try {
      // A clip that fails to load is reported at the "clip" entry, which shows which state of the
      // controller asked for it.
      state.clip = library.Load<AnimationClip>(clip->Text());
    } catch (const AssetError& error) {
      clip->Fail(error.what());
    }
  }
  state.speed = node.Number("speed", 1);
  if (state.speed < 0) node.At("speed").Fail("a state's speed is 0 or more");
  // Without an entry of its own the state takes over the clip's loop flag; a state with no clip
  // does not loop.
  state.loop = node.Boolean("loop", state.clip && state.clip->loop);
  // LoadAnimationClip already refuses looping clips of zero ticks, so this matters for a state
  // that sets "loop" itself, say over a still pose of length 0.
  if (state.loop && state.lengthTicks() == 0) node.At("loop").Fail("a looping state needs a clip with a length above 0");
  return state;
}

// Turns a state name into its index in the layer, so the layer's states must all be read before
// this is called.
int StateIndex(const JsonReader& node, const AnimatorLayer& layer) {
  int index = layer.FindState(node.Text());
  // The code counts on Fail not returning; otherwise -1 would be handed on as an index.
  if (index < 0) node.Fail("no state \"" + node.Text() + "\" in this layer");
  return index;
}

// Reads one of two forms, told apart by the "trigger" key: a trigger's name alone, or an integer
// parameter with a test and a value to compare with.
TransitionCondition ReadCondition(const JsonReader& node, const AnimatorController& controller) {
  TransitionCondition condition;
  // Looks a parameter up by name and insists on its type, so a trigger cannot be compared with a
  // number, nor an integer be used as a trigger.
  auto parameterOf = [&](const JsonReader& name, AnimatorParameter::Type type) {
    int index = controller.FindParameter(name.Text());
    if (index < 0) name.Fail("no parameter \"" + name.Text() + "\"");
    if (controller.parameters[size_t(index)].type != type)
      name.Fail("\"" + name.Text() + "\" is " + (type == AnimatorParameter::Type::Int ? "a trigger" : "an integer"));
    return index;
  };
  if (node.Has("trigger")) {
    node.ExpectObject({"trigger"});
    condition.test = TransitionCondition::Test::Trigger;
    condition.parameter = parameterOf(node.At("trigger"), AnimatorParameter::Type::Trigger);
    return condition;
  }
  node.ExpectObject({"parameter", "test", "value"});
  condition.parameter = parameterOf(node.At("parameter"), AnimatorParameter::Type::Int);
  std::string test = node.At("test").Text();
  if (test == "equals")
    condition.test = TransitionCondition::Test::Equals;
  else if (test == "notEquals")
    condition.test = TransitionCondition::Test::NotEquals;
  else if (test == "greater")
    condition.test = TransitionCondition::Test::Greater;
  else if (test == "less")
    condition.test = TransitionCondition::Test::Less;
  else
    node.At("test").Fail("expected \"equals\", \"notEquals\", \"greater\" or \"less\"");
  condition.value = node.At("value").Integer();
  return condition;
}

// Needs the layer's states and the controller's parameters to be complete, because names are
// resolved to indexes here.
AnimatorTransition ReadTransition(const JsonReader& node, const AnimatorLayer& layer,
                                  const AnimatorController& controller) {
  node.ExpectObject({"from", "anyState", "to", "conditions", "exitTime", "duration", "toSelf"});
  AnimatorTransition transition;
  const bool anyState = node.Boolean("anyState", false);
  // Equal means wrong in both cases: true and true is a transition with two sources, false and
  // false is one with none.
  if (anyState == node.Has("from")) node.Fail("a transition has either \"from\" or \"anyState\": true");
  if (!anyState) transition.from = StateIndex(node.At("from"), layer);
  // A transition with "from" names its source and target outright, so it can lead back to its own
  // state without this flag.
  if (!anyState && node.Has("toSelf")) node.At("toSelf").Fail("only any-state transitions take \"toSelf\"");
  transition.to = StateIndex(node.At("to"), layer);
  for (const JsonReader& condition : node.Items("conditions"))
    transition.conditions.push_back(ReadCondition(condition, controller));
  if (auto exitTime = node.Find("exitTime")) {
    transition.exitTime = exitTime->Number();
    // There is no upper limit; values above 1 are accepted.
    if (*transition.exitTime < 0) exitTime->Fail("an exit time is 0 or more");
  }
  // Tests whether an exit time is present, not its value, so an exit time of 0 is enough for a
  // transition without conditions.
  if (transition.conditions.empty() && !transition.exitTime)
    node.Fail("a transition without conditions needs an exit time (else it would be taken at once, every frame)");
  transition.duration = node.Number("duration", 0);
  if (transition.duration < 0) node.At("duration").Fail("a duration is 0 or more seconds");
  transition.durationTicks = Time::TicksFromDelay(transition.duration);
  transition.toSelf = node.Boolean("toSelf", false);
  return transition;
}

// Reads states first, then the default state and the transitions, which refer to states by name.
// The file may therefore list its entries in any order.
AnimatorLayer ReadLayer(const JsonReader& node, const AnimatorController& controller, AssetLibrary& library) {
  node.ExpectObject({"name", "defaultState", "states", "transitions"});
  AnimatorLayer layer;
  layer.name = node.Text("name", "");
  std::set<std::string> names;
  for (const JsonReader& state : node.Items("states")) {
    layer.states.push_back(ReadState(state, library));
    // insert() reports false for a name already in the set. Names must be unique because FindState
    // could not tell two such states apart.
    if (!names.insert(layer.states.back().name).second) state.At("name").Fail("a second state of this name");
  }
  if (layer.states.empty()) node.Fail("a layer needs at least one state");
  if (auto defaultState = node.Find("defaultState")) layer.defaultState = StateIndex(*defaultState, layer);
  for (const JsonReader& transition : node.Items("transitions"))
    layer.transitions.push_back(ReadTransition(transition, layer, controller));
  return layer;
}

}  // namespace

// Builds the controller from the parameters down: they must be complete before any layer is read,
// because conditions look them up in the half-built controller.
std::shared_ptr<AnimatorController> LoadAnimatorController(const AssetSource& source, AssetLibrary& library) {
  nlohmann::json document = JsonReader::ReadFile(source.file.string());
  JsonReader root(document, "");
  root.ExpectObject({"parameters", "layers"});
  auto controller = std::make_shared<AnimatorController>();
  for (const JsonReader& parameter : root.Items("parameters")) {
    controller->parameters.push_back(ReadParameter(parameter));
    // FindParameter is expected to give the first match. For a third parameter that is new, 2 + 1
    // equals the size 3; if it repeats the first, 0 + 1 does not.
    if (controller->FindParameter(controller->parameters.back().name) + 1 !=
        static_cast<int>(controller->parameters.size()))
      parameter.At("name").Fail("a second parameter of this name");
  }
  for (const JsonReader& layer : root.Items("layers")) controller->layers.push_back(ReadLayer(layer, *controller, library));
  if (controller->layers.empty()) root.Fail("a controller needs at least one layer");
  return controller;
}

}  // namespace orchard
