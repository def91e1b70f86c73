#pragma once
// Test scaffolding: a runtime at 60 fps with a journal that recording components write into, and a
// trace sink that keeps every event.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/tests/recording_sink.hpp"

namespace orchard::core_test {

// Lines like "3 Knife.Start" (frame, object name, what happened), in the order they happened.
struct Journal {
  std::vector<std::string> lines;
  void Add(const Runtime& runtime, const std::string& line) {
    lines.push_back(std::to_string(runtime.time().frameCount()) + " " + line);
  }
  // Lines that contain `part`, in order.
  std::vector<std::string> With(const std::string& part) const {
    std::vector<std::string> found;
    for (const std::string& line : lines)
      if (line.find(part) != std::string::npos) found.push_back(line);
    return found;
  }
};

// A plain record with a reference, as the game's lists of records hold.
struct Slot {
  int32_t index = 0;
  ObjectRef box;
  void VisitFields(FieldVisitor& v) {
    v.field("index", index);
    v.field("box", box);
  }
};

// Writes every callback and every method called by name into the journal. Tests give it extra
// behaviour through the std::function hooks (not reflected, so clones start without them).
class Recorder : public Component {
 public:
  static void Methods(MethodTable<Recorder>& m) {
    m.add("Ping", &Recorder::Ping);
    m.add("Again", &Recorder::Again);
    m.add("CancelSelf", &Recorder::CancelSelf);
    m.add("Throw", &Recorder::Throw);
    m.add("Say", &Recorder::Say);
    m.add("Count", &Recorder::Count);
  }
  void Awake() override { note("Awake"); }
  void OnEnable() override { note("OnEnable"); }
  void Start() override {
    note("Start");
    if (onStart) onStart(*this);
  }
  void Update() override {
    if (logUpdates) note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void OnTriggerEnter(const TriggerContact& contact) override {
    note("OnTriggerEnter " + (contact.gameObject() ? contact.gameObject()->name : std::string("?")));
    if (onTrigger) onTrigger(*this);
  }
  void OnDisable() override { note("OnDisable"); }
  void OnApplicationPause(bool paused) override { note(paused ? "Pause" : "Resume"); }
  void OnDestroy() override {
    note("OnDestroy");
    if (onDestroy) onDestroy(*this);
  }

  void Ping() { note("Ping"); }
  void Again() {
    note("Again");
    Invoke("Again", 0.1f);
  }
  void CancelSelf() {
    note("CancelSelf");
    CancelInvoke("CancelSelf");
  }
  void Throw() { throw std::runtime_error("boom"); }
  void Say(const std::string& text) { note("Say " + text); }
  void Count(int32_t n) { note("Count " + std::to_string(n)); }

  void note(const std::string& what) {
    if (auto* journal = runtime().services().get<Journal>()) journal->Add(runtime(), gameObject().name + "." + what);
  }

  bool logUpdates = false;
  std::function<void(Recorder&)> onStart;
  std::function<void(Recorder&)> onUpdate;
  std::function<void(Recorder&)> onTrigger;
  std::function<void(Recorder&)> onDestroy;
};

// A second recording type, to tell declaration order and typed lookups apart.
class OtherRecorder : public Recorder {};

class RuntimeTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  RuntimeTest() {
    runtime.services().add(&journal);
    runtime.log().SetEchoToStderr(false);
    runtime.trace().SetSink(&trace);
    runtime.registry().add<Recorder>("Recorder");
    runtime.registry().add<OtherRecorder>("OtherRecorder");
  }

  void Frames(int count, double dt = kFrame) {
    for (int i = 0; i < count; ++i) runtime.RunFrame(dt);
  }
  // A new active object with a Recorder.
  Recorder& Make(const std::string& name, Transform* parent = nullptr) {
    return *runtime.scene().CreateObject(name, parent)->AddComponent<Recorder>();
  }
  // Journal lines containing `part`, without frame numbers.
  std::vector<std::string> Events(const std::string& part = "") const {
    std::vector<std::string> found;
    for (const std::string& line : journal.With(part)) found.push_back(line.substr(line.find(' ') + 1));
    return found;
  }
  // The frames of the journal lines containing `part`.
  std::vector<int> FramesOf(const std::string& part) const {
    std::vector<int> frames;
    for (const std::string& line : journal.With(part)) frames.push_back(std::stoi(line));
    return frames;
  }

  Journal journal;  // declared before the runtime: destruction callbacks still write into it
  RecordingSink trace;
  Runtime runtime;
};

}  // namespace orchard::core_test
