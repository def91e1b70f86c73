// The global record's start values, its dump, the praise streak and the Christmas window.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "game/state/modules.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/field_forwarding.hpp"
#include "platform/core/runtime.hpp"
#include "platform/device/device.hpp"

namespace orchard {
namespace {

TEST(ModulesTest, RestoringStartValuesUndoesEveryChangeAProcessWouldForget) {
  // A process changes counters and flags, then a new process starts: every field reads its start value.
  Modules::countTimeRebornCoin = 3;
  Modules::countTimeAdAllow = 2;
  Modules::countPlayWow = 5;
  Modules::countTimeInterAd = 1;
  Modules::xSpeed = 3;
  Modules::firstTime = false;
  Modules::firstTimeBadge = false;
  Modules::knifeName = "7";
  Modules::RestoreStartValues();
  EXPECT_EQ(Modules::countTimeRebornCoin, 0);
  EXPECT_EQ(Modules::countTimeAdAllow, 0);
  EXPECT_EQ(Modules::countPlayWow, 0);
  EXPECT_EQ(Modules::countTimeInterAd, 0);
  EXPECT_EQ(Modules::xSpeed, 1);
  EXPECT_TRUE(Modules::firstTime);
  EXPECT_TRUE(Modules::firstTimeBadge);
  EXPECT_EQ(Modules::knifeName, "0");
}

// The names of the fields a record visitor is shown, in order.
class FieldNames final : public ValueForwardingVisitor<FieldNames> {
 public:
  std::vector<std::string> names;
  template <class V>
  void value(std::string_view name, V&, FieldFlag) {
    names.emplace_back(name);
  }

 protected:
  void visitList(std::string_view name, ListAccess&, FieldFlag) override { names.emplace_back(name); }
  void visitRecord(std::string_view name, RecordAccess&, FieldFlag) override { names.emplace_back(name); }
};

TEST(ModulesTest, DumpListsTheRecordInDeclarationOrderWithItsStartValues) {
  // The trace's dump of a fresh record: every field by name, in order, the links on the score server.
  const nlohmann::json dump = Modules::Dump();
  ASSERT_TRUE(dump.is_object());
  FieldNames record;
  Modules::VisitRecord(record);
  ASSERT_FALSE(record.names.empty());
  // A field the dump cannot write would vanish from every trace without an error.
  for (const std::string& name : record.names) EXPECT_TRUE(dump.contains(name)) << name << " is not dumped";
  EXPECT_EQ(dump.size(), record.names.size());
  EXPECT_FALSE(dump.contains("imageAvatar")) << "a picture is no reflectable value";
  EXPECT_EQ(dump.at("TotalFruit"), 0);
  EXPECT_EQ(dump.at("xSpeed"), 1);
  EXPECT_EQ(dump.at("timeWatchAdAllow"), 15);
  EXPECT_EQ(dump.at("timePlayWow"), 8);
  EXPECT_FLOAT_EQ(dump.at("maxTime").get<float>(), 10.0f);
  EXPECT_EQ(dump.at("linkPostScore"), std::string(kScoreServerBase) + "Brackenfold/Pulpwing/PostScore.php");
  EXPECT_EQ(dump.at("linkGetAvatar"), std::string(kScoreServerBase) + "Brackenfold/Pulpwing/avatars/");
  EXPECT_TRUE(dump.at("FBController").is_null());
}

// Counts the praise sounds asked of the playWow object.
class PraiseRecorder : public Component {
 public:
  int calls = 0;
  static void Methods(MethodTable<PraiseRecorder>& m) { m.add("CallPlay", &PraiseRecorder::CallPlay); }
  void CallPlay() { ++calls; }
};

TEST(ModulesTest, PraiseSoundPlaysAtEveryEighthSuccessInARowAndAMissStartsTheCountAgain) {
  // Seven successful throws, a miss, then eight successful throws: one praise sound, at the last throw.
  Runtime runtime;
  runtime.registry().add<PraiseRecorder>("PraiseRecorder");
  GameObject* praise = runtime.scene().CreateObject("PlayWow");
  auto* recorder = praise->AddComponent<PraiseRecorder>();
  Modules::playWow = praise;
  for (int i = 0; i < 7; ++i) Modules::CheckPlayWow(runtime, false);
  Modules::CheckPlayWow(runtime, true);
  for (int i = 0; i < 7; ++i) Modules::CheckPlayWow(runtime, false);
  EXPECT_EQ(recorder->calls, 0);
  Modules::CheckPlayWow(runtime, false);
  EXPECT_EQ(recorder->calls, 1);
  EXPECT_EQ(Modules::countPlayWow, 0);
}

TEST(ModulesTest, AnObjectKeptInTheRecordReadsAsAbsentOnceItsRuntimeIsGone) {
  // The record keeps the praise object of a runtime that is then destroyed, and a second runtime is
  // built in the same storage with an object in the same slot: the record's reference reads as absent,
  // never as the newcomer.
  std::optional<Runtime> runtime(std::in_place);
  runtime->registry().add<PraiseRecorder>("PraiseRecorder");
  GameObject* praise = runtime->scene().CreateObject("PlayWow");
  ComponentRef<PraiseRecorder> recorder = praise->AddComponent<PraiseRecorder>();
  Modules::playWow = praise;
  runtime.reset();

  auto expectAbsent = [&] {
    EXPECT_FALSE(Modules::playWow);
    EXPECT_EQ(Modules::playWow.get(), nullptr);
    EXPECT_THROW(static_cast<void>(Modules::playWow->name), MissingReferenceError);
    EXPECT_FALSE(recorder);
    EXPECT_EQ(recorder.get(), nullptr);
  };
  expectAbsent();

  runtime.emplace();
  runtime->registry().add<PraiseRecorder>("PraiseRecorder");
  runtime->scene().CreateObject("Newcomer")->AddComponent<PraiseRecorder>();
  expectAbsent();
  EXPECT_FALSE(Modules::playWow == ObjectRef(runtime->scene().Find("Newcomer")));
}

TEST(ModulesTest, ChristmasRunsFromTheTwentySecondToTheTwentySeventhOfDecember) {
  // The device's local date decides the Christmas pictures, inclusive at both ends.
  const struct {
    CalendarDate date;
    bool christmas;
  } cases[] = {
      {{2026, 12, 21}, false}, {{2026, 12, 22}, true}, {{2026, 12, 27}, true},
      {{2026, 12, 28}, false}, {{2026, 11, 24}, false}, {{2027, 1, 25}, false},
  };
  const std::filesystem::path dataDir = std::filesystem::path(::testing::TempDir()) / "modules_christmas";
  for (const auto& c : cases) {
    Runtime runtime;
    Device device(dataDir, DeviceOverrides{"test-device", c.date}, [](const std::string&) {});
    runtime.services().add(&device);
    EXPECT_EQ(Modules::CheckChristmas(runtime), c.christmas) << FormatCalendarDate(c.date);
  }
}

}  // namespace
}  // namespace orchard
