// The game's error policy on a bare runtime: a missing required reference and a missing settings store
// are each one error naming the object path, the component and the step; an optional lookup says nothing.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/state/requirements.hpp"
#include "game/state/saved_progress.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/runtime.hpp"
#include "platform/store/settings_store.hpp"

namespace orchard {
namespace {

class ErrorLines : public TraceSink {
 public:
  std::vector<std::string> errors;
  void Write(const TraceEvent& event) override {
    if (event.kind == "log" && event.fields.value("level", "") == "error")
      errors.push_back(event.fields.value("text", ""));
  }
};

// Needs a partner object every frame and reads the saved level once.
class Needy : public Component {
 public:
  ObjectRef partner;
  int partnerFrames = 0;
  int levelsRead = 0;
  bool optionalFound = true;
  void Start() override {
    optionalFound = OptionalService<SettingsStore>(runtime()) != nullptr;
    levelsRead += SavedProgress(runtime()).GetInt("LevCount", 0) >= 0 ? 1 : 0;
  }
  void Update() override {
    if (Required(*this, partner.get(), "Update", "no partner (Needy.partner); nothing follows")) ++partnerFrames;
  }
};

TEST(GameErrorPolicy, EachMissingRequirementIsOneErrorWithPathComponentAndStep) {
  // A Needy on "Rig/Needy" with no partner in a run with no settings store; then the partner is given.
  Runtime runtime;
  ErrorLines lines;
  runtime.trace().SetSink(&lines);
  runtime.log().SetEchoToStderr(false);
  runtime.registry().add<Needy>("Needy");
  GameObject* rig = runtime.scene().CreateObject("Rig");
  Needy* needy = runtime.scene().CreateObject("Needy", &rig->transform())->AddComponent<Needy>();
  runtime.RunFrame(1.0 / 60);
  EXPECT_FALSE(needy->optionalFound);
  EXPECT_EQ(needy->levelsRead, 0) << "the start ends where the store is missing";
  ASSERT_EQ(lines.errors.size(), 2u) << ::testing::PrintToString(lines.errors);
  EXPECT_EQ(lines.errors[0], "Rig/Needy: Needy.Start: saved progress: the run has no SettingsStore service");
  EXPECT_EQ(lines.errors[1], "Rig/Needy: Needy.Update: no partner (Needy.partner); nothing follows");
  needy->partner = rig;
  runtime.RunFrame(1.0 / 60);
  EXPECT_EQ(lines.errors.size(), 2u) << "a present partner is no fault";
  EXPECT_EQ(needy->partnerFrames, 1);
  runtime.trace().SetSink(nullptr);
}

TEST(GameErrorPolicy, ALookupOutsideAComponentLogsWhoMissesWhatOnlyWhenRequired) {
  // A scene without a Needy, asked for one as required and as optional, then with one.
  Runtime runtime;
  ErrorLines lines;
  runtime.trace().SetSink(&lines);
  runtime.log().SetEchoToStderr(false);
  runtime.registry().add<Needy>("Needy");
  EXPECT_EQ(OptionalObjectOfType<Needy>(runtime.scene()), nullptr);
  EXPECT_EQ(RequiredObjectOfType<Needy>(runtime, "Rule.Check", "no Needy; nothing checked"), nullptr);
  ASSERT_EQ(lines.errors.size(), 1u) << ::testing::PrintToString(lines.errors);
  EXPECT_EQ(lines.errors[0], "Rule.Check: no Needy; nothing checked");
  Needy* needy = runtime.scene().CreateObject("Needy")->AddComponent<Needy>();
  EXPECT_EQ(RequiredObjectOfType<Needy>(runtime, "Rule.Check", "no Needy; nothing checked"), needy);
  EXPECT_EQ(OptionalObjectOfType<Needy>(runtime.scene()), needy);
  EXPECT_EQ(lines.errors.size(), 1u);
  runtime.trace().SetSink(nullptr);
}

}  // namespace
}  // namespace orchard
