#pragma once
// A headless run of the real level scene (assets/scenes/level.json) with the plugins orchard-rush uses,
// a fixed seed, a fresh data directory per test (or one a test prepared, as a store left by an earlier
// process), and frame-by-frame control: taps are fed in the input phase like a player's, and RunUntil
// steps frames until a predicate holds or a frame limit is reached. The fixture also counts throws
// (knives seen thrown) and keeps the trace's log lines.

#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/app/game_plugins.hpp"
#include "game/play/knife/knife_script.hpp"
#include "game/play/lives/life_controller.hpp"
#include "game/play/lives/timer_controller.hpp"
#include "game/progress/game_manager.hpp"
#include "game/state/modules.hpp"
#include "platform/app/app_loop.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/app/app_session.hpp"
#include "platform/app/frame_clock.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/trace.hpp"
#include "platform/input/input_state.hpp"
#include "platform/input/key.hpp"
#include "platform/store/settings_store.hpp"

namespace orchard {

inline constexpr double kFrameSeconds = 1.0 / 60;

// Keeps the text of every "log" trace event, and apart the errors.
class LogLines : public TraceSink {
 public:
  void Write(const TraceEvent& event) override {
    if (event.kind != "log") return;
    lines_.push_back(event.fields.value("text", ""));
    if (event.fields.value("level", "") == "error") errors_.push_back(lines_.back());
  }
  int Count(const std::string& text) const { return static_cast<int>(std::count(lines_.begin(), lines_.end(), text)); }
  const std::vector<std::string>& errors() const { return errors_; }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  std::vector<std::string> errors_;
};

class LevelScene : public ::testing::Test {
 protected:
  // A data directory of this test alone (and of this process: test runs of other checkouts may run the
  // same test at once), emptied.
  std::filesystem::path DataDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "orchard_level" /
                                std::to_string(getpid()) / (std::string(info->test_suite_name()) + "." + info->name());
    if (!prepared_) {
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
      prepared_ = true;
    }
    return dir;
  }

  // The run's data directory, when not this test's own (a read-only or full file system).
  std::optional<std::filesystem::path> dataDirElsewhere_;

  // Starts the run: the record as a new process has it, the scene loaded, no frame run yet.
  void Start(uint64_t seed = 7, GameOptions game = {}, CalendarDate date = {2026, 6, 15}) {
    Modules::RestoreStartValues();
    AppOptions options;
    options.headless = true;
    options.seed = seed;
    options.frames = 1;
    options.dataDir = dataDirElsewhere_ ? *dataDirElsewhere_ : DataDir();
    options.deviceId = "scenario-test";
    options.date = date;
    options.scene = "scenes/level.json";
    session_ = std::make_unique<AppSession>(options, MakeGamePlugins(game));
    runtime().log().SetEchoToStderr(false);
    runtime().trace().SetSink(&logLines_);
    session_->hooks().Add(FramePhase::Input, [this](double) {
      for (Key key : keysNext_) session_->input().PressKey(key);
      keysNext_.clear();
      if (!tapNext_) return;
      tapNext_ = false;
      session_->input().PressPointer(tapPoint_);
      session_->input().ReleasePointer(tapPoint_);
    });
    session_->hooks().Add(FramePhase::AfterUpdates, [this](double) { CountThrows(); });
    runtime().LoadSceneNow("scenes/level.json");
    loop_ = std::make_unique<AppLoop>(runtime(), session_->input(), clock_, session_->hooks());
  }

  // Writes keys into this test's store as an earlier run of the game would have left them.
  void PrepareStore(const std::function<void(SettingsStore&)>& write) {
    SettingsStore earlier(DataDir(), SettingsStoreOptions{[](const std::string&) {}});
    write(earlier);
  }

  void TearDown() override {
    loop_.reset();
    session_.reset();
    Modules::RestoreStartValues();
  }

  Runtime& runtime() { return session_->runtime(); }
  SettingsStore& store() { return session_->store(); }
  void Frame() { loop_->RunFrame(); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  // A press and release of the pointer in the next frame, at `point` (reference-screen pixels).
  void Tap(Vec2 point = {540, 1650}) {
    tapNext_ = true;
    tapPoint_ = point;
    Frame();
  }
  // The first tap of a play, then the ring it built destroyed: every throw from here on misses unless
  // the test puts something in the knife's way.
  void StartPlayWithoutRing() {
    Frames(2);
    Tap();
    runtime().scene().Destroy(gm().activeFruitCont);
    gm().activeFruitCont = ObjectRef{};
    Frame();
  }
  // A key going down in the next frame (Escape is the back key).
  void KeyFrame(Key key) {
    keysNext_.push_back(key);
    Frame();
  }
  // Steps frames until `done` holds (checked before each frame); false when `maxFrames` ran out.
  bool RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  float Seconds() { return runtime().time().time(); }
  // `sound`, gated by the visibility of `object`'s sprite, sounds while the object is in view at
  // `inView`, goes off when it moves off screen and sounds again when it comes back.
  void ExpectSoundFollowsView(GameObject& object, AudioSource& sound, Vec3 inView) {
    for (const bool visible : {true, false, true}) {
      SCOPED_TRACE(visible ? "in view" : "off screen");
      object.transform().SetPosition(visible ? inView : Vec3{40, inView.y, inView.z});
      Frames(2);  // the visibility pass of the frame, then the gate in the next
      EXPECT_EQ(sound.enabled(), visible);
      EXPECT_EQ(sound.isPlaying(), visible);
    }
  }
  // Work of the test at a fixed phase of every frame (after the fixture's own).
  void AddFrameHook(FramePhase phase, FrameHooks::Hook hook) { session_->hooks().Add(phase, std::move(hook)); }
  // Knives thrown since the start (each counted in the frame of its throw).
  int Throws() const { return throws_; }
  // Log lines with exactly this text so far ("游戏结束", "此处有广告" ...).
  int LogCount(const std::string& text) const { return logLines_.Count(text); }
  // Every error logged so far, in order.
  const std::vector<std::string>& Errors() const { return logLines_.errors(); }
  // Every line logged so far, in order.
  const std::vector<std::string>& LoggedLines() const { return logLines_.lines(); }

  GameManager& gm() {
    GameManager* found = runtime().scene().FindObjectOfType<GameManager>();
    if (!found) throw std::runtime_error("the level scene has no GameManager");
    return *found;
  }
  KnifeScript& knife() {
    KnifeScript* found = runtime().scene().FindObjectOfType<KnifeScript>();
    if (!found) throw std::runtime_error("the level scene has no knife");
    return *found;
  }
  LifeController& lives() { return *gm().lifeControl->GetComponent<LifeController>(); }
  TimerController& timer() { return *gm().barTimer->GetComponent<TimerController>(); }
  GameObject& Find(const std::string& path) {
    GameObject* found = runtime().scene().Find(path);
    if (!found) throw std::runtime_error("no active object " + path);
    return *found;
  }
  // An object below the canvas by path, inactive ones included.
  GameObject& Ui(const std::string& path) {
    Transform* found = Find("CamShake/Main Camera/Canvas").transform().Find(path);
    if (!found) throw std::runtime_error("no canvas object " + path);
    return found->gameObject();
  }

 private:
  FixedFrameClock clock_{kFrameSeconds};
  std::unique_ptr<AppSession> session_;
  std::unique_ptr<AppLoop> loop_;
  bool tapNext_ = false;
  std::vector<Key> keysNext_;
  Vec2 tapPoint_;
  bool prepared_ = false;
  LogLines logLines_;
  std::set<const KnifeScript*> thrownKnives_;
  int throws_ = 0;

  void CountThrows() {
    std::set<const KnifeScript*> thrown;
    for (const KnifeScript* k : runtime().scene().FindObjectsOfType<KnifeScript>())
      if (k->clicked) thrown.insert(k);
    for (const KnifeScript* k : thrown)
      if (!thrownKnives_.count(k)) ++throws_;
    // Knives gone from the scene leave the set, so an address used again is a new knife.
    thrownKnives_ = thrown;
  }
};

}  // namespace orchard
