// Whole headless runs of real scene files through AppSession, read back from the trace file.

#include <algorithm>
#include <csignal>
#include <fstream>
#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/app/app_main.hpp"
#include "platform/app/app_session.hpp"
#include "platform/app/click_dispatcher.hpp"
#include "platform/app/script_player.hpp"
#include "platform/app/input_script.hpp"
#include "platform/app/interrupt.hpp"
#include "platform/app/presenter.hpp"
#include "platform/core/runtime.hpp"
#include "platform/device/tests/test_files.hpp"
#include "platform/input/input_state.hpp"
#include "platform/store/settings_store.hpp"

namespace orchard {
namespace {

using testing::TemporaryDirectory;
using testing::WriteFile;

// Says what it sees of the input, writes the store, may quit the game, and reports its destruction.
class Probe : public Component {
 public:
  int32_t quitAtFrame = 0;
  int32_t updates = 0;

  void VisitFields(FieldVisitor& v) override {
    v.field("quitAtFrame", quitAtFrame);
    v.field("updates", updates, FieldFlag::Private);
  }
  void Start() override { runtime().services().get<SettingsStore>()->SetInt("probe.started", 1); }
  void Update() override {
    ++updates;
    const InputState& input = *runtime().services().get<InputState>();
    if (input.pointerDown())
      runtime().log().Info("pointer down " + std::to_string(static_cast<int>(input.pointerPosition().x)) + " " +
                           std::to_string(static_cast<int>(input.pointerPosition().y)));
    if (input.keyDown(Key::Space)) runtime().log().Info("key space");
    if (quitAtFrame && runtime().time().frameCount() == quitAtFrame) runtime().Quit();
  }
  void OnDestroy() override {
    runtime().services().get<SettingsStore>()->SetInt("probe.destroyedAt", runtime().time().frameCount());
    runtime().log().Info("probe destroyed");
  }
};

class RecordingClicks : public ClickDispatcher {
 public:
  explicit RecordingClicks(std::vector<std::string>& clicked) : clicked_(clicked) {}
  void Click(const std::string& path) override {
    if (path == "Missing") throw std::runtime_error("no UI element at Missing");
    clicked_.push_back(path);
  }

 private:
  std::vector<std::string>& clicked_;
};

// Stands in for the window module, which this build may not have: window states by poll, and what was
// drawn and shot.
class ScriptedWindow : public Presenter {
 public:
  struct Record {
    std::vector<PresenterMode> modes;
    int polls = 0;
    int draws = 0;
    std::vector<std::pair<int, std::string>> screenshots;  // (frame, file)
  };
  ScriptedWindow(Runtime& runtime, Record& record, std::map<int, WindowState> states)
      : runtime_(runtime), record_(record), states_(std::move(states)) {}
  WindowState PollEvents(InputState&) override {
    ++record_.polls;
    if (auto it = states_.find(record_.polls); it != states_.end()) current_ = it->second;
    return current_;
  }
  void Draw() override { ++record_.draws; }
  void Screenshot(const std::filesystem::path& file) override {
    record_.screenshots.emplace_back(runtime_.time().frameCount(), file.string());
  }

 private:
  Runtime& runtime_;
  Record& record_;
  std::map<int, WindowState> states_;
  WindowState current_;
};

struct Trace {
  std::string text;
  std::vector<nlohmann::json> lines;

  std::vector<nlohmann::json> ofKind(const std::string& kind) const {
    std::vector<nlohmann::json> found;
    for (const auto& line : lines)
      if (line["kind"] == kind) found.push_back(line);
    return found;
  }
  // The first log line whose text contains `part`, or null.
  nlohmann::json log(const std::string& part) const {
    for (const auto& line : ofKind("log"))
      if (line["text"].get<std::string>().find(part) != std::string::npos) return line;
    return nullptr;
  }
};

class HeadlessRun : public ::testing::Test {
 protected:
  HeadlessRun() {
    std::filesystem::create_directories(dir.path() / "assets/scenes");
    WriteFile(dir.path() / "assets/scenes/probe.json",
              R"({"objects": [{"name": "Probe", "components": [{"type": "Probe"}]}]})");
    WriteFile(dir.path() / "assets/scenes/quitter.json",
              R"({"objects": [{"name": "Probe", "components": [{"type": "Probe", "fields": {"quitAtFrame": 10}}]}]})");
  }

  std::filesystem::path Script(const std::string& text) {
    const auto file = dir.path() / "play.txt";
    WriteFile(file, text);
    return file;
  }

  // Options of a headless run as the command line gives them, in the test's own data directory, on
  // the demo scene unless the arguments name another.
  AppOptions Options(std::vector<std::string> arguments, bool ownScenes = false) {
    arguments.insert(arguments.begin(), {"--headless", "--data-dir", (dir.path() / "data").string(), "--trace",
                                         (dir.path() / "trace.jsonl").string()});
    if (std::find(arguments.begin(), arguments.end(), "--scene") == arguments.end())
      arguments.insert(arguments.end(), {"--scene", kDemoScene});
    AppOptions options = ParseCommandLine(std::vector<std::string_view>(arguments.begin(), arguments.end()));
    if (ownScenes) options.assetRoot = dir.path() / "assets";
    return options;
  }

  AppPlugins WithProbe() {
    AppPlugins plugins;
    plugins.setUp = [](AppSession& session) { session.runtime().registry().add<Probe>("Probe", {.dump = true}); };
    return plugins;
  }

  Trace Run(const AppOptions& options, AppPlugins plugins = {}) {
    {
      AppSession session(options, std::move(plugins));
      reason = session.Run();
    }
    return ReadTrace();
  }
  Trace ReadTrace() {
    Trace trace{testing::ReadFile(dir.path() / "trace.jsonl"), {}};
    std::istringstream lines(trace.text);
    for (std::string line; std::getline(lines, line);) trace.lines.push_back(nlohmann::json::parse(line));
    return trace;
  }

  TemporaryDirectory dir;
  std::string reason;
};

// The demo scene drops balls through a sensor onto a floor: its trace shows the clones, their delayed
// destruction, the sensor's contacts, the blinking light and the end of the run.
TEST_F(HeadlessRun, DemoSceneTraceShowsSpawnsDestroysLogsAndTriggerContacts) {
  Trace trace = Run(Options({"--seconds", "5"}));
  EXPECT_EQ(reason, "seconds");

  auto spawns = trace.ofKind("spawn");
  ASSERT_GE(spawns.size(), 5u);
  EXPECT_EQ(spawns[0]["path"], "Ball1");
  EXPECT_EQ(spawns[0]["frame"], 31) << "the first drop falls due 0.5 s after the dropper's Start in frame 1";
  EXPECT_EQ(spawns[0]["position"][1], 4);
  EXPECT_LE(std::abs(spawns[0]["position"][0].get<double>()), 2.0);

  auto destroys = trace.ofKind("destroy");
  auto ball1 = std::find_if(destroys.begin(), destroys.end(), [](const auto& l) { return l["path"] == "Ball1"; });
  ASSERT_NE(ball1, destroys.end());
  EXPECT_EQ((*ball1)["frame"], 211) << "destroyed 3 s after its drop";

  nlohmann::json caught = trace.log("Sensor caught Ball1");
  ASSERT_FALSE(caught.is_null()) << trace.text;
  EXPECT_GT(caught["t"].get<double>(), 0.5);
  EXPECT_LT(caught["t"].get<double>(), 2.0);
  EXPECT_FALSE(trace.log("drop Ball1").is_null());

  auto active = trace.ofKind("active");
  ASSERT_GE(active.size(), 2u);
  EXPECT_EQ(active[0]["path"], "Blinker/Light");
  EXPECT_EQ(active[0]["active"], false);
  EXPECT_EQ(active[0]["frame"], 61) << "1 s after the blinker's Start";
  EXPECT_EQ(active[1]["active"], true);
  EXPECT_EQ(active[1]["frame"], 121);

  EXPECT_EQ(trace.lines.back()["kind"], "quit");
  EXPECT_EQ(trace.lines.back()["reason"], "seconds");
  EXPECT_EQ(trace.lines.back()["frame"], 300);
}

// Same seed, script and options: the same bytes. Another seed drops the balls elsewhere.
TEST_F(HeadlessRun, TwoRunsWithOneSeedWriteTheSameTrace) {
  const auto script = Script("0.5 tap\n1 host AdSuccessCallBack 1\n1.5 pause\n2 resume\n2 dump\n");
  const std::string first = Run(Options({"--seed", "7", "--seconds", "4", "--script", script.string()})).text;
  const std::string second = Run(Options({"--seed", "7", "--seconds", "4", "--script", script.string()})).text;
  EXPECT_EQ(first, second);
  EXPECT_NE(first.find("\"kind\":\"dump\""), std::string::npos);
  const std::string otherSeed = Run(Options({"--seed", "8", "--seconds", "4", "--script", script.string()})).text;
  EXPECT_NE(first, otherSeed);
}

// A host message reaches the named method of "AndroidObj" in the frame of its time; a missing method
// or a missing object is logged and the run goes on.
TEST_F(HeadlessRun, HostMessagesReachTheNamedMethodOrAreLogged) {
  Trace demo = Run(Options({"--script", Script("1 host AdSuccessCallBack 1\n2 host NoSuchMethod x\n").string()}));
  nlohmann::json delivered = demo.log("AdSuccessCallBack 1");
  ASSERT_FALSE(delivered.is_null()) << demo.text;
  EXPECT_EQ(delivered["frame"], 60);
  nlohmann::json missingMethod = demo.log("NoSuchMethod");
  ASSERT_FALSE(missingMethod.is_null()) << demo.text;
  EXPECT_EQ(missingMethod["frame"], 120);
  EXPECT_EQ(reason, "script") << "a headless run with a script and no limit ends with its last command";

  Trace probe = Run(Options({"--scene", "scenes/probe.json", "--script", Script("1 host AdSuccessCallBack 1\n").string()},
                            true),
                    WithProbe());
  nlohmann::json missingObject = probe.log("AndroidObj");
  ASSERT_FALSE(missingObject.is_null()) << probe.text;
  EXPECT_EQ(missingObject["frame"], 60);
}

// Pause and resume reach OnApplicationPause at their frames; pausing a paused game does nothing.
TEST_F(HeadlessRun, PauseAndResumeCallBackOnce) {
  Trace trace = Run(Options({"--frames", "150", "--script", Script("1 pause\n1.5 pause\n2 resume\n").string()}));
  std::vector<std::pair<std::string, int>> calls;
  for (const auto& line : trace.ofKind("log"))
    if (line["text"].get<std::string>().starts_with("application "))
      calls.emplace_back(line["text"], line["frame"]);
  const std::vector<std::pair<std::string, int>> expected{{"application paused", 60}, {"application resumed", 120}};
  EXPECT_EQ(calls, expected);
}

// Quit ends the loop after its frame; destruction callbacks run, and what they write to the store is
// saved before the store closes; the quit line is the last.
TEST_F(HeadlessRun, QuitEndsAfterItsFrameRunsDestructionAndClosesTheStore) {
  Trace trace = Run(Options({"--frames", "1000", "--scene", "scenes/probe.json", "--script", Script("1 quit\n").string()},
                            true),
                    WithProbe());
  EXPECT_EQ(reason, "quit");
  ASSERT_FALSE(trace.log("probe destroyed").is_null());
  EXPECT_EQ(trace.lines.back()["kind"], "quit");
  EXPECT_EQ(trace.lines.back()["frame"], 60);
  SettingsStore reopened(dir.path() / "data");
  EXPECT_EQ(reopened.GetInt("probe.destroyedAt", 0), 60);

  Trace gameQuit = Run(Options({"--frames", "1000", "--scene", "scenes/quitter.json"}, true), WithProbe());
  EXPECT_EQ(reason, "quit");
  EXPECT_EQ(gameQuit.lines.back()["frame"], 10) << "the game's own Quit ends the run after that frame";
}

// Ctrl-C during a run ends it like quit, after the frame, with the destruction callbacks.
class Interrupter : public Component {
 public:
  void Update() override {
    if (runtime().time().frameCount() == 5) std::raise(SIGINT);
  }
};

TEST_F(HeadlessRun, AnInterruptEndsTheRunAfterTheFrameLikeQuit) {
  InstallInterruptHandler();
  WriteFile(dir.path() / "assets/scenes/interrupt.json",
            R"({"objects": [{"name": "I", "components": [{"type": "Interrupter"}, {"type": "Probe"}]}]})");
  AppPlugins plugins = WithProbe();
  plugins.setUp = [probe = plugins.setUp](AppSession& session) {
    probe(session);
    session.runtime().registry().add<Interrupter>("Interrupter");
  };
  Trace trace = Run(Options({"--frames", "100", "--scene", "scenes/interrupt.json"}, true), std::move(plugins));
  ClearInterrupt();
  EXPECT_EQ(reason, "interrupt");
  EXPECT_FALSE(trace.log("probe destroyed").is_null());
  EXPECT_EQ(trace.lines.back()["frame"], 5);
  EXPECT_EQ(trace.lines.back()["reason"], "interrupt");
}

// Store writes are traced, and a dump holds the fields of dumped components and the store's keys.
TEST_F(HeadlessRun, DumpHoldsComponentFieldsAndStoreKeys) {
  Trace trace = Run(Options({"--scene", "scenes/probe.json", "--script", Script("0.5 dump\n").string()}, true),
                    WithProbe());
  auto stores = trace.ofKind("store");
  ASSERT_FALSE(stores.empty());
  EXPECT_EQ(stores[0]["key"], "probe.started");
  EXPECT_EQ(stores[0]["value"], 1);
  auto dumps = trace.ofKind("dump");
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(dumps[0]["frame"], 30);
  EXPECT_EQ(dumps[0]["state"]["objects"]["Probe"]["Probe"]["updates"], 30);
  EXPECT_EQ(dumps[0]["state"]["store"]["probe.started"], 1);
}

// Presses in one frame are spread over the following frames, in script order, so each one is seen.
TEST_F(HeadlessRun, TapsAndKeysDueTogetherArriveOnePerFrame) {
  Trace trace = Run(Options({"--scene", "scenes/probe.json", "--frames", "40", "--script",
                             Script("0.5 tap\n0.5 tap 100 200\n0.5 key space\n0.5 key space\n").string()},
                            true),
                    WithProbe());
  std::vector<std::pair<std::string, int>> seen;
  for (const auto& line : trace.ofKind("log"))
    if (line["text"].get<std::string>().starts_with("pointer") || line["text"] == "key space")
      seen.emplace_back(line["text"], line["frame"]);
  const std::vector<std::pair<std::string, int>> expected{
      {"pointer down 540 960", 30}, {"pointer down 100 200", 31}, {"key space", 31}, {"key space", 32}};
  EXPECT_EQ(seen, expected);
}

// click and screenshot need modules this build may lack: the script is refused before the run.
TEST_F(HeadlessRun, CommandsWithoutTheirModuleStopTheRunBeforeItStarts) {
  auto refused = [&](const std::string& script, const std::string& expected) {
    try {
      AppSession session(Options({"--script", Script(script).string()}));
      ADD_FAILURE() << "accepted: " << script;
    } catch (const ScriptError& error) {
      EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
    }
  };
  refused("1 dump\n2 click Canvas/Button\n", "play.txt:2: click needs the user-interface module (platform/ui)");
  refused("1 screenshot a.png\n", "play.txt:1: screenshot needs the window module (platform/render)");
}

// With a click dispatcher, clicks reach it at their time; a failed click is logged and stops the run
// there: the commands after it do not run and the trace ends with the reason "error".
TEST_F(HeadlessRun, ClicksGoToTheDispatcherAndAFailedClickStopsTheRun) {
  std::vector<std::string> clicked;
  AppPlugins plugins;
  plugins.makeClickDispatcher = [&](Runtime&) { return std::make_unique<RecordingClicks>(clicked); };
  const std::string failed = "play.txt:2: click failed: no UI element at Missing";
  try {
    Run(Options({"--script", Script("1 click Canvas/Start\n2 click Missing\n3 click Canvas/GameOver/NoThanks\n").string()}),
        std::move(plugins));
    ADD_FAILURE() << "the run went on past the failed click";
  } catch (const ScriptStepError& error) {
    EXPECT_TRUE(std::string(error.what()).ends_with(failed)) << error.what();
  }
  EXPECT_EQ(clicked, std::vector<std::string>{"Canvas/Start"});
  Trace trace = ReadTrace();
  nlohmann::json failure = trace.log(failed);
  ASSERT_FALSE(failure.is_null()) << trace.text;
  EXPECT_EQ(failure["level"], "error");
  EXPECT_EQ(trace.lines.back()["kind"], "quit");
  EXPECT_EQ(trace.lines.back()["reason"], "error");
}

// In a window, minimising and losing the focus pause the game, coming back resumes it, closing the
// window ends the run after that frame; every frame is drawn.
TEST_F(HeadlessRun, TheWindowPausesResumesAndEndsTheRun) {
  ScriptedWindow::Record record;
  AppPlugins plugins;
  plugins.makePresenter = [&](Runtime& runtime, PresenterMode mode) {
    record.modes.push_back(mode);
    return std::make_unique<ScriptedWindow>(
        runtime, record,
        std::map<int, WindowState>{{2, {false, true, true}},    // minimised
                                   {3, {false, true, false}},   // and unfocused: still one pause
                                   {4, {false, false, true}},   // back
                                   {6, {true, false, true}}});  // closed
  };
  AppOptions options = Options({"--frames", "100"});
  options.headless = false;
  Trace trace = Run(options, std::move(plugins));
  EXPECT_EQ(reason, "window");
  EXPECT_EQ(record.modes, std::vector<PresenterMode>{PresenterMode::Window});
  EXPECT_EQ(record.polls, 6);
  EXPECT_EQ(record.draws, 6);
  std::vector<std::pair<std::string, int>> calls;
  for (const auto& line : trace.ofKind("log"))
    if (line["text"].get<std::string>().starts_with("application ")) calls.emplace_back(line["text"], line["frame"]);
  const std::vector<std::pair<std::string, int>> expected{{"application paused", 2}, {"application resumed", 4}};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(trace.lines.back()["reason"], "window");
}

// A page hidden between two frames holds the game clock at once, before any frame runs hidden; shown
// again, the game goes on with the next frame, and its clock has not moved while hidden.
TEST_F(HeadlessRun, AHiddenPagePausesAtOnceAndResumesWithTheNextFrame) {
  std::vector<Ticks> gameClock;
  {
    AppSession session(Options({"--frames", "100"}));
    session.Begin();
    const auto frame = [&] {
      EXPECT_EQ(session.Step(), std::nullopt);
      gameClock.push_back(session.runtime().time().now());
    };
    frame();
    frame();
    session.SetPageHidden(true);
    EXPECT_TRUE(session.runtime().time().gameClockPaused()) << "the pause waited for a frame";
    frame();
    frame();
    session.SetPageHidden(false);
    frame();
    frame();
  }
  std::vector<std::pair<std::string, int>> calls;
  for (const auto& line : ReadTrace().ofKind("log"))
    if (line["text"].get<std::string>().starts_with("application ")) calls.emplace_back(line["text"], line["frame"]);
  const std::vector<std::pair<std::string, int>> expected{{"application paused", 2}, {"application resumed", 5}};
  EXPECT_EQ(calls, expected);
  EXPECT_LT(gameClock[0], gameClock[1]);
  EXPECT_EQ(gameClock[1], gameClock[2]);
  EXPECT_EQ(gameClock[2], gameClock[3]);
  EXPECT_EQ(gameClock[3], gameClock[4]) << "the first frame shown again spans the hidden time: it stays held";
  EXPECT_LT(gameClock[4], gameClock[5]);
}

// Headless, the window module is asked for an offscreen presenter only when the script takes
// screenshots; they are taken at the end of their frame, and nothing is drawn otherwise.
TEST_F(HeadlessRun, HeadlessScreenshotsUseAnOffscreenPresenter) {
  ScriptedWindow::Record record;
  AppPlugins plugins;
  plugins.makePresenter = [&](Runtime& runtime, PresenterMode mode) {
    record.modes.push_back(mode);
    return std::make_unique<ScriptedWindow>(runtime, record, std::map<int, WindowState>{});
  };
  Run(Options({"--script", Script("0.5 screenshot a.png\n1 screenshot b.png\n").string()}), plugins);
  EXPECT_EQ(record.modes, std::vector<PresenterMode>{PresenterMode::Offscreen});
  const std::vector<std::pair<int, std::string>> shots{{30, "a.png"}, {60, "b.png"}};
  EXPECT_EQ(record.screenshots, shots);
  EXPECT_EQ(record.draws, 0);
  EXPECT_EQ(record.polls, 0) << "an offscreen presenter has no window to poll";

  Run(Options({"--frames", "3"}), plugins);
  EXPECT_EQ(record.modes.size(), 1u) << "no screenshots, no presenter";
}

// --scene takes a path below the asset folder, or a file path that lies inside it.
TEST_F(HeadlessRun, ScenePathsAreMadeRelativeToTheAssetFolder) {
  const auto assets = dir.path() / "assets";
  EXPECT_EQ(ScenePathBelow(assets, "scenes/probe.json"), "scenes/probe.json");
  EXPECT_EQ(ScenePathBelow(assets, (assets / "scenes/probe.json").string()), "scenes/probe.json");
  WriteFile(dir.path() / "elsewhere.json", "{}");
  EXPECT_THROW(ScenePathBelow(assets, (dir.path() / "elsewhere.json").string()), UsageError);
}

struct ExitCase {
  std::vector<std::string> arguments;
  int code;
};

class ExitCodes : public HeadlessRun, public ::testing::WithParamInterface<ExitCase> {};

// main's exit codes: 2 when nothing ran because of the command line or the script, 1 when the run
// could not start (or a script command failed while it ran: ClicksGoToTheDispatcherAndAFailedClickStopsTheRun),
// 0 otherwise (a window run without a window module included).
TEST_P(ExitCodes, TellWhatHappened) {
  std::vector<std::string> arguments;
  for (const std::string& argument : GetParam().arguments) {
    std::string replaced = argument;
    if (auto at = replaced.find("$DIR"); at != std::string::npos) replaced.replace(at, 4, dir.path().string());
    arguments.push_back(replaced);
  }
  Script("1 jump\n");
  EXPECT_EQ(RunApp(std::vector<std::string_view>(arguments.begin(), arguments.end()), {}), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExitCodes,
    ::testing::Values(ExitCase{{"--help"}, 0}, ExitCase{{"--bogus"}, 2},
                    ExitCase{{"--headless", "--data-dir", "$DIR/data", "--script", "$DIR/play.txt"}, 2},
                    ExitCase{{"--headless", "--data-dir", "$DIR/data", "--script", "$DIR/none.txt"}, 2},
                    ExitCase{{"--headless", "--data-dir", "$DIR/data", "--frames", "1", "--scene", "scenes/none.json"}, 1},
                    ExitCase{{"--headless", "--data-dir", "$DIR/data", "--frames", "1", "--trace", "$DIR/no/such/t"}, 1},
                    ExitCase{{"--headless", "--data-dir", "$DIR/data", "--frames", "2", "--scene", kDemoScene}, 0},
                    ExitCase{{"--window", "--data-dir", "$DIR/data", "--frames", "3", "--scene", kDemoScene}, 0}));

}  // namespace
}  // namespace orchard
