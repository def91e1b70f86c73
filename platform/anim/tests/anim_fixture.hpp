#pragma once
// Test scaffolding: a runtime at 60 fps over the data files beside these tests, the animator step in
// its place after the updates, and two components the clips animate and call.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <ostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/anim/animator.hpp"
#include "platform/anim/animator_system.hpp"
#include "platform/anim/register_anim.hpp"
#include "platform/core/engine.hpp"

namespace orchard::anim_test {

// An asset kind of our own, so sprite-like swaps are tested without the render module.
struct Badge {
  static constexpr const char* assetKind = "badge";
  std::string name;
};

// What clips animate: one field of every animatable kind, and one that is not.
class Glow : public Component {
 public:
  float intensity = 0;
  Color tint;
  bool lit = false;
  int32_t level = 0;
  AssetRef<Badge> badge;
  Vec2 offset;
  std::string label;

  void VisitFields(FieldVisitor& v) override {
    v.field("intensity", intensity);
    v.field("tint", tint);
    v.field("lit", lit);
    v.field("level", level);
    v.field("badge", badge);
    v.field("offset", offset);
    v.field("label", label);
  }
};

// Lines like "31 Mark 50" (frame, method, argument) for every call an animation event makes.
struct CallLog {
  std::vector<std::string> lines;
};

class Receiver : public Component {
 public:
  static void Methods(MethodTable<Receiver>& m) {
    m.add("Ping", &Receiver::Ping);
    m.add("Mark", &Receiver::Mark);
    m.add("Say", &Receiver::Say);
    m.add("Scale", &Receiver::Scale);
    m.add("Throw", &Receiver::Throw);
    m.add("Deactive", &Receiver::Deactive);
  }
  void Ping() { note("Ping"); }
  void Mark(int32_t value) { note("Mark " + std::to_string(value)); }
  void Say(const std::string& text) { note("Say " + text); }
  void Scale(float factor) { note("Scale " + std::to_string(factor).substr(0, 3)); }
  void Throw() { throw std::runtime_error("boom"); }
  void Deactive() {
    note("Deactive");
    gameObject().SetActive(false);
  }

 private:
  void note(const std::string& line) {
    runtime().services().get<CallLog>()->lines.push_back(std::to_string(runtime().time().frameCount()) + " " + line);
  }
};

struct LogLines : TraceSink {
  std::vector<std::string> lines;
  void Write(const TraceEvent& event) override {
    if (event.kind == "log") lines.push_back(event.fields["text"].get<std::string>());
  }
  bool Has(const std::string& part) const {
    for (const std::string& line : lines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
};

// A parameter's name for test listings: letters, digits and '_' only (CTest puts it in the test name).
inline std::string Slug(const std::string& text) {
  std::string slug;
  for (char c : text) {
    bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
    if (plain)
      slug += c;
    else if (!slug.empty() && slug.back() != '_')
      slug += '_';
  }
  while (!slug.empty() && slug.back() == '_') slug.pop_back();
  return slug.substr(0, 60);
}

inline std::string TestDataRoot() {
  const char* source = std::getenv("ORCHARD_SOURCE_DIR");
  return std::string(source ? source : ".") + "/platform/anim/tests/data";
}

class AnimTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  AnimTest() : runtime(RuntimeOptions{.seed = 1, .assetRoot = TestDataRoot()}) {
    runtime.services().add(&calls);
    runtime.log().SetEchoToStderr(false);
    runtime.trace().SetSink(&log);
    registerAnim(runtime);
    runtime.registry().add<Glow>("Glow");
    runtime.registry().add<Receiver>("Receiver");
    runtime.assets().addLoader<Badge>([](const AssetSource& source) {
      auto badge = std::make_shared<Badge>();
      badge->name = source.path;
      return badge;
    });
  }

  // One frame in the app loop's order: timed work, updates, then the animators.
  void Frame(double seconds = kFrame) {
    runtime.BeginFrame(seconds);
    runtime.DeliverHostMessages();
    runtime.RunTimedWork();
    runtime.RunUpdates();
    animators.Step();
    runtime.EndFrame();
  }
  void Frames(int count, double seconds = kFrame) {
    for (int i = 0; i < count; ++i) Frame(seconds);
  }

  // An active object with a Receiver and an Animator playing `controllerPath`, set up while inactive as
  // a scene load does, so the animator starts with its controller.
  Animator& MakeAnimator(const std::string& controllerPath, const std::string& name = "Drink") {
    GameObject* object = runtime.scene().CreateObject(name);
    object->SetActive(false);
    object->AddComponent<Receiver>();
    Animator* animator = object->AddComponent<Animator>();
    animator->controller = runtime.assets().Load<AnimatorController>(controllerPath);
    object->SetActive(true);
    return *animator;
  }

  CallLog calls;  // before the runtime: destruction callbacks may still call into it
  LogLines log;
  Runtime runtime;
  AnimatorSystem animators{runtime};
};

}  // namespace orchard::anim_test
