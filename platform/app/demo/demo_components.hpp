#pragma once
// The components of the demo scene (assets/scenes/demo.json), which shows the runtime working before
// the game's own scene exists: repeating and self-rescheduling timed invocations, clones of a template
// with delayed destruction, bodies falling through a trigger, host messages and application pause.
// Each writes what it does to the log, so a headless run's trace tells the story.

#include <string>

#include "platform/core/engine.hpp"

namespace orchard {

// Drops a clone of `ball` every `interval` seconds (the first after `firstDelay`) at a random x in
// [-xRange, xRange] and height `height`, names it "Ball<n>" and destroys it `lifetime` seconds later.
class DemoDropper : public Component {
 public:
  ObjectRef ball;
  float firstDelay = 0.5f;
  float interval = 0.75f;
  float xRange = 2;
  float height = 4;
  float lifetime = 3;
  int32_t drops = 0;  // clones made so far

  static void Methods(MethodTable<DemoDropper>& methods) { methods.add("Drop", &DemoDropper::Drop); }
  void VisitFields(FieldVisitor& visitor) override;
  void Start() override;
  void Drop();
};

// Counts and logs every object that enters its trigger: "<this> caught <other>".
class DemoSensor : public Component {
 public:
  int32_t caught = 0;

  void VisitFields(FieldVisitor& visitor) override;
  void OnTriggerEnter(const TriggerContact& contact) override;
};

// Switches `target` on and off every `interval` seconds by rescheduling its own "Toggle".
class DemoBlinker : public Component {
 public:
  ObjectRef target;
  float interval = 1;

  static void Methods(MethodTable<DemoBlinker>& methods) { methods.add("Toggle", &DemoBlinker::Toggle); }
  void VisitFields(FieldVisitor& visitor) override;
  void Start() override;
  void Toggle();
};

// Stands where the host's messages arrive (the object "AndroidObj"): logs "AdSuccessCallBack <text>"
// for that message and "application paused" / "application resumed".
class DemoHostListener : public Component {
 public:
  static void Methods(MethodTable<DemoHostListener>& methods) {
    methods.add("AdSuccessCallBack", &DemoHostListener::AdSuccessCallBack);
  }
  void AdSuccessCallBack(const std::string& text);
  void OnApplicationPause(bool paused) override;
};

// Registers the four under their class names; the dropper and the sensor take part in dumps.
void registerDemoComponents(ComponentRegistry& registry);

}  // namespace orchard
