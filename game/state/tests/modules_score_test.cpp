// The record's score requests: those the ranking installs run, and before any is installed a caller gets
// the offline answer rather than a crash.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/state/modules.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {
namespace {

class RequestCaller : public Component {};

class ModulesScoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime_.log().SetEchoToStderr(false);
    runtime_.registry().add<RequestCaller>("RequestCaller");
    caller_ = runtime_.scene().CreateObject("Caller")->AddComponent<RequestCaller>();
  }
  void TearDown() override { Modules::InstallScoreRequests({}, {}); }

  Runtime runtime_;
  RequestCaller* caller_ = nullptr;
};

TEST_F(ModulesScoreTest, NoRequestsInstalledAnswersFalseAtOnceAndInstalledOnesRunWithTheCallersArguments) {
  // A caller posts and uploads before the ranking installed its requests, then after.
  int answers = 0;
  bool answer = true;
  caller_->StartCoroutine(Modules::PostScore(runtime_, [&](bool result) { ++answers, answer = result; }));
  caller_->StartCoroutine(Modules::UpAvatar(runtime_, std::make_shared<const Image>()));
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(answer);

  std::shared_ptr<const Image> uploaded;
  Modules::InstallScoreRequests(
      [](Runtime&, std::function<void(bool)> CallBack) -> Routine {
        CallBack(true);
        co_return;
      },
      [&uploaded](Runtime&, std::shared_ptr<const Image> tex) -> Routine {
        uploaded = std::move(tex);
        co_return;
      });
  const auto photo = std::make_shared<const Image>();
  caller_->StartCoroutine(Modules::PostScore(runtime_, [&](bool result) { ++answers, answer = result; }));
  caller_->StartCoroutine(Modules::UpAvatar(runtime_, photo));
  EXPECT_EQ(answers, 2);
  EXPECT_TRUE(answer);
  EXPECT_EQ(uploaded, photo);
}

}  // namespace
}  // namespace orchard
