#pragma once
// A headless run of the real level scene (assets/scenes/level.json) with the plugins orchard-rush uses,
// a fixed seed, a fresh data directory per test (removed when the test ends), the score server the test
// names (SetScoreServer: the run's default one, or a real or fixed-reply server on loopback), and
// frame-by-frame control: taps are fed in the input phase like a player's, RunUntil steps frames until a
// predicate holds or a frame limit is reached, and RunUntilAnswered does so with the game's clock waiting
// for the server's answers. The fixture also counts throws (knives seen thrown) and keeps the trace's log
// lines; a test fails on any error logged that it did not name with ExpectError. With
// ORCHARD_SCENARIO_SHOTS=DIR set, Shot(name) writes a screenshot into DIR (else it does nothing).

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
#include "platform/app/presenter.hpp"
#include "platform/app/frame_clock.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/trace.hpp"
#include "platform/input/input_state.hpp"
#include "platform/input/key.hpp"
#include "platform/net/http_client.hpp"
#include "platform/store/settings_store.hpp"
#include "testing/scratch_directory.hpp"
#include "tests/game/frames_with_server.hpp"
#include "tests/game/log_lines.hpp"

namespace orchard {

inline constexpr double kFrameSeconds = 1.0 / 60;

class LevelScene : public ::testing::Test {
 protected:
  // The data directory of this test alone, empty at its start and removed with the fixture.
  const std::filesystem::path& DataDir() const { return dataDir_.path(); }

  // The run's data directory, when not this test's own (a read-only or full file system).
  std::optional<std::filesystem::path> dataDirElsewhere_;

  // The score server of the runs Start makes from now on (a URL with ScoreServerChoice::Kind::Url).
  void SetScoreServer(ScoreServerChoice::Kind kind, std::string url = "") { scoreServer_ = {kind, std::move(url)}; }
  // The options of the runs Start makes, for what the fixture does not set itself (the device, a trace).
  AppOptions& Options() { return options_; }

  // Starts a run: the record as a new process has it (a test may start several), the scene loaded, no
  // frame run yet.
  void Start(uint64_t seed = 7, GameOptions game = {}, CalendarDate date = {2026, 6, 15}) {
    Modules::RestoreStartValues();
    AppOptions options = options_;
    options.seed = seed;
    options.date = date;
    options.dataDir = dataDirElsewhere_ ? *dataDirElsewhere_ : DataDir();
    if (const char* shots = std::getenv("ORCHARD_SCENARIO_SHOTS")) {
      shotsDir_ = shots;
      // A screenshot in the script gives the headless run its offscreen presenter.
      std::ofstream(DataDir() / "shots.txt") << "86400 screenshot unused.png\n";
      options.script = DataDir() / "shots.txt";
    }
    game.scoreServer = scoreServer_;
    session_ = std::make_unique<AppSession>(options, MakeGamePlugins(game));
    runtime().log().SetEchoToStderr(false);
    logLines_.Install(runtime().trace());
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

  // Ends the run as its process would end: the session closed, its trace file written.
  void EndRun() {
    loop_.reset();
    session_.reset();
  }

  void TearDown() override {
    EndRun();
    logLines_.CheckErrors();
  }

  Runtime& runtime() { return session_->runtime(); }
  SettingsStore& store() { return session_->store(); }
  HttpClient& net() { return session_->net(); }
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
  // RunUntil with the game's clock waiting for the score server's answers (frames_with_server.hpp).
  bool RunUntilAnswered(const std::function<bool()>& done, int maxFrames = 600) {
    return testing::RunUntilAnswered(*loop_, net(), done, maxFrames);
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
  // Whether Shot writes screenshots in this run.
  bool Shooting() const { return !shotsDir_.empty(); }
  // A screenshot of the screen as it stands into ORCHARD_SCENARIO_SHOTS/<name>.png, when that is set.
  void Shot(const std::string& name) {
    if (shotsDir_.empty()) return;
    std::filesystem::create_directories(shotsDir_);
    if (Presenter* presenter = runtime().services().get<Presenter>()) presenter->Screenshot(shotsDir_ / (name + ".png"));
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
  // The test causes errors containing `part` on purpose (at least one); any other error fails it.
  void ExpectError(std::string part) { logLines_.ExpectError(std::move(part)); }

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
  testing::ScratchDirectory dataDir_{"orchard-level"};  // outlives the session that writes into it
  ScoreServerChoice scoreServer_;
  AppOptions options_ = [] {
    AppOptions options;
    options.headless = true;
    options.frames = 1;
    options.deviceId = "scenario-test";
    options.scene = "scenes/level.json";
    return options;
  }();
  std::unique_ptr<AppSession> session_;
  std::unique_ptr<AppLoop> loop_;
  bool tapNext_ = false;
  std::vector<Key> keysNext_;
  Vec2 tapPoint_;
  std::filesystem::path shotsDir_;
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
