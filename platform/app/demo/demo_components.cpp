/*
 * Small components that act from timers, triggers and host messages and mostly report through the
 * log. The name given to Invoke or InvokeRepeating has to match one added in the class's Methods
 * table.
 */
#include "platform/app/demo/demo_components.hpp"

namespace orchard {

void DemoDropper::VisitFields(FieldVisitor& v) {
  v.field("ball", ball);
  v.field("firstDelay", firstDelay);
  v.field("interval", interval);
  v.field("xRange", xRange);
  v.field("height", height);
  v.field("lifetime", lifetime);
  v.field("drops", drops, FieldFlag::Private);
}

void DemoDropper::Start() { InvokeRepeating("Drop", firstDelay, interval); }

void DemoDropper::Drop() {
  const float x = runtime().random().Range(-xRange, xRange);
  GameObject* clone = Instantiate(ball, {x, height, 0}, {0, 0, 0});
  // Counts before naming, so the first clone is Ball1.
  clone->name = "Ball" + std::to_string(++drops);
  // With the defaults, a clone every 0.75 s living 3 s, about four exist at once.
  Destroy(clone, lifetime);
  runtime().log().Info("drop " + clone->name);
}

void DemoSensor::VisitFields(FieldVisitor& v) { v.field("caught", caught, FieldFlag::Private); }

void DemoSensor::OnTriggerEnter(const TriggerContact& contact) {
  ++caught;
  // The other object may be gone by now; the catch still counts and the log says "(gone)".
  const GameObject* other = contact.gameObject();
  runtime().log().Info(gameObject().name + " caught " + (other ? other->name : std::string("(gone)")));
}

void DemoBlinker::VisitFields(FieldVisitor& v) {
  v.field("target", target);
  v.field("interval", interval);
}

void DemoBlinker::Start() { Invoke("Toggle", interval); }

void DemoBlinker::Toggle() {
  target->SetActive(!target->activeSelf());
  // Each toggle books the next one, so a changed interval takes effect from the following booking.
  Invoke("Toggle", interval);
}

void DemoHostListener::AdSuccessCallBack(const std::string& text) { runtime().log().Info("AdSuccessCallBack " + text); }

void DemoHostListener::OnApplicationPause(bool paused) {
  runtime().log().Info(paused ? "application paused" : "application resumed");
}

void registerDemoComponents(ComponentRegistry& registry) {
  registry.add<DemoDropper>("DemoDropper", {.dump = true});
  registry.add<DemoSensor>("DemoSensor", {.dump = true});
  registry.add<DemoBlinker>("DemoBlinker");
  registry.add<DemoHostListener>("DemoHostListener");
}

}  // namespace orchard
