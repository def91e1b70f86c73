/*
 * Builds one run in the constructor, drives it through Begin and repeated Step calls, and tears it
 * down in shutDown. The constructor makes the runtime, registers services with it by raw pointer,
 * and adds frame hooks for network, physics and audio. Begin loads the scene and builds the loop;
 * Step passes limits_ to that loop, and a stop reason or an exception leads to shutDown. The
 * session owns the services, so shutDown takes those it closes out of the runtime before freeing
 * them. ran_ bars a second start and shutDown_ a second teardown by the destructor.
 */
#include "platform/app/app_session.hpp"

#include <iostream>
#include <random>
#include <system_error>

#include "platform/app/click_dispatcher.hpp"
#include "platform/app/demo/demo_components.hpp"
#include "platform/app/frame_clock.hpp"
#include "platform/app/input_script.hpp"
#include "platform/app/script_player.hpp"
#include "platform/trace/trace_events.hpp"
#include "platform/trace/trace_writer.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/audio/register_audio.hpp"
#include "platform/core/runtime.hpp"
#include "platform/device/data_directory.hpp"
#include "platform/device/device.hpp"
#include "platform/host/recording_host.hpp"
#include "platform/input/input_state.hpp"
#include "platform/net/http_client.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/register_physics.hpp"
#include "platform/store/settings_store.hpp"

#ifndef ORCHARD_SOURCE_ASSETS
#define ORCHARD_SOURCE_ASSETS "assets"
#endif

namespace orchard {
namespace {

bool HoldsScreenshots(const InputScript& script) {
  for (const ScriptCommand& command : script.commands)
    if (std::holds_alternative<ScreenshotCommand>(command.action)) return true;
  return false;
}

// Two draws give 64 bits: one is shifted into the upper half and the other fills the lower. The
// xor merges them without overlap, so draws 1 and 2 make 0x100000002.
uint64_t FreshSeed() {
  std::random_device device;
  return (static_cast<uint64_t>(device()) << 32) ^ device();
}

}  // namespace

std::filesystem::path FindAssetRoot() {
  std::error_code error;
  if (std::filesystem::is_directory("assets/scenes", error)) return "assets";
  return ORCHARD_SOURCE_ASSETS;
}

std::string ScenePathBelow(const std::filesystem::path& assetRoot, const std::string& given) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(given, error)) return given;
  // Both paths are made canonical first, so links and dot segments do not upset the comparison.
  // With root /g/assets, /g/assets/scenes/demo.json gives scenes/demo.json, while /g/demo.json
  // gives ../demo.json, whose first part marks a file outside.
  const auto root = std::filesystem::weakly_canonical(assetRoot, error);
  const auto file = std::filesystem::weakly_canonical(given, error);
  const auto relative = file.lexically_relative(root);
  if (error || relative.empty() || *relative.begin() == "..")
    throw UsageError("--scene: " + given + " is not inside the asset folder " + root.string());
  return relative.generic_string();
}

AppSession::AppSession(const AppOptions& options, AppPlugins plugins) : options_(options) {
  // The script first: a bad one must stop the run before any file is touched.
  std::optional<InputScript> script;
  if (options_.script) script = LoadInputScript(*options_.script);
  if (options_.trace) traceFile_ = std::make_unique<TraceFile>(*options_.trace);

  const std::filesystem::path assetRoot = options_.assetRoot.empty() ? FindAssetRoot() : options_.assetRoot;
  scenePath_ = ScenePathBelow(assetRoot, options_.scene);
  const uint64_t seed = options_.seed ? *options_.seed : options_.headless ? 0 : FreshSeed();
  runtime_ = std::make_unique<Runtime>(RuntimeOptions{seed, assetRoot});
  // Null without --trace. Set before the services are made, so that what they trace from the start
  // has a sink.
  runtime_->trace().SetSink(traceFile_.get());

  input_ = std::make_unique<InputState>();
  runtime_->services().add(input_.get());
  physics_ = std::make_unique<PhysicsWorld>(*runtime_);
  hooks_.Add(FramePhase::Physics, [this](double) { physics_->RunFixedSteps(); });

  dataDirectory_ = ResolveDataDirectory(DataDirectorySourcesFromEnvironment(options_.dataDir));
  // Must be known before setUpStore, which passes it to the store, and before the device's log
  // sink is chosen.
  dataDirectoryFailure_ = DataDirectoryWriteFailure(dataDirectory_);
  if (!dataDirectoryFailure_.empty())
    runtimeLog()("data directory " + Quoted(dataDirectory_.string()) + " cannot be written (" + dataDirectoryFailure_ +
                 "); the game plays from what it holds and keeps this run's progress and events in memory");
  setUpStore(dataDirectory_);
  // The identifier is then kept for the run only, which the line above already says.
  const LogSink deviceLog = dataDirectoryFailure_.empty() ? runtimeLog() : [](const std::string&) {};
  device_ = std::make_unique<Device>(dataDirectory_, DeviceOverrides{options_.deviceId, options_.date}, deviceLog);
  runtime_->services().add(device_.get());
  net_ = MakeHttpClient(&runtime_->trace());
  runtime_->services().add(net_.get());
  hooks_.Add(FramePhase::Input, [this](double) { net_->Poll(); });

  setUpAudio();
  registerPhysics(*runtime_);
  registerDemoComponents(runtime_->registry());
  // The platform services exist by now, so a plugin can use them through the session; host_ is
  // still empty here.
  if (plugins.setUp) plugins.setUp(*this);
  if (plugins.makeHost) host_ = plugins.makeHost(*this);
  if (!host_) host_ = std::make_unique<RecordingHost>(runtime_->trace());
  runtime_->services().add(host_.get());

  // The script is read here because it is moved into the ScriptPlayer below. A headless run with
  // no screenshot command gets no presenter, even when a plugin could make one.
  const bool wantPresenter = !options_.headless || (script && HoldsScreenshots(*script));
  if (wantPresenter && plugins.makePresenter)
    presenter_ = plugins.makePresenter(*runtime_, options_.headless ? PresenterMode::Offscreen : PresenterMode::Window);
  if (presenter_) runtime_->services().add(presenter_.get());
  if (plugins.makeClickDispatcher) clicks_ = plugins.makeClickDispatcher(*runtime_);
  if (clicks_) runtime_->services().add(clicks_.get());
  if (script) script_ = std::make_unique<ScriptPlayer>(std::move(*script), *runtime_, *input_,
                                                       ScriptModules{clicks_.get(), presenter_.get()});

  if (options_.headless) {
    clock_ = std::make_unique<FixedFrameClock>(options_.frameSeconds);
  } else {
    clock_ = std::make_unique<RealTimeFrameClock>(options_.pacedByCaller ? RealTimeFrameClock::Pacing::PacedByCaller
                                                                          : RealTimeFrameClock::Pacing::Waits);
    if (!presenter_)
      std::cerr << "orchard-rush: this program has no window module (platform/render); running "
                   "without a window until the game quits\n";
  }
}

// The sink looks up runtime_ at each call, so it may be used only while the runtime lives.
// runtime_ is declared before the modules that get the sink and so is destroyed after them.
std::function<void(const std::string&)> AppSession::runtimeLog() {
  return [this](const std::string& line) { runtime_->log().Info(line); };
}

void AppSession::setUpStore(const std::filesystem::path& dataDirectory) {
  SettingsStoreOptions storeOptions;
  storeOptions.log = runtimeLog();
  storeOptions.folderCannotBeWritten = dataDirectoryFailure_;
  store_ = std::make_unique<SettingsStore>(dataDirectory, storeOptions);
  store_->SetWriteObserver([this](const std::string& key, const SettingsStore::Value& value) {
    TraceStoreWrite(runtime_->trace(), key, value);
    ++storeWrites_;
  });
  runtime_->services().add(store_.get());
  runtime_->AddDumpSection("store", [this] {
    nlohmann::json keys = nlohmann::json::object();
    for (const auto& [key, value] : store_->Entries()) keys[key] = StoreValueJson(value);
    return keys;
  });
}

void AppSession::setUpAudio() {
  // Headless runs make no sound; their sources still keep time on the game clock.
  audio_ = std::make_unique<AudioSystem>(*runtime_, options_.headless ? AudioDevice::openSilent(runtimeLog())
                                                                      : AudioDevice::openDefault(runtimeLog()));
  runtime_->services().add(audio_.get());
  registerAudio(*runtime_);
  hooks_.Add(FramePhase::AfterUpdates, [this](double) { audio_->Update(); });
}

// Covers a session dropped before its run ended, such as one that was built but never started;
// after a normal end shutDown_ is set and nothing is repeated.
AppSession::~AppSession() {
  if (runtime_ && !shutDown_) shutDown("aborted");
}

std::string AppSession::Run() {
  Begin();
  for (;;)
    if (std::optional<std::string> reason = Step()) return *reason;
}

void AppSession::Begin() {
  if (ran_) throw std::logic_error("AppSession::Run runs once");
  ran_ = true;
  try {
    runtime_->LoadSceneNow(scenePath_);
    loop_ = std::make_unique<AppLoop>(*runtime_, *input_, *clock_, hooks_);
    loop_->SetScript(script_.get());
    loop_->SetHost(host_.get());
    if (!options_.headless) loop_->SetWindow(presenter_.get());
    limits_.frames = options_.frames;
    if (options_.seconds) limits_.until = Time::TicksFromSeconds(*options_.seconds);
    // With neither limit set, a headless run is bounded by its script instead. With
    // options_.frames at 600 the flag stays false and the frame limit applies.
    limits_.endWithScript = options_.headless && !options_.frames && !options_.seconds;
  } catch (...) {
    shutDown("error");
    throw;
  }
}

// May be called from Begin until the first returned reason; shutDown then frees loop_, so the
// caller must stop there.
std::optional<std::string> AppSession::Step() {
  std::optional<std::string> reason;
  try {
    reason = loop_->Step(limits_);
  } catch (...) {
    shutDown("error");
    throw;
  }
  if (reason) shutDown(*reason);
  return reason;
}

void AppSession::shutDown(const std::string& reason) {
  // The loop was given pointers to the script, host and window, so it goes first. The runtime
  // shuts down next, while the services are still registered, because objects being destroyed may
  // call them.
  loop_.reset();
  runtime_->Shutdown();
  // The reverse of the order of creation: what came later may use what came before.
  runtime_->services().remove<ClickDispatcher>();
  clicks_.reset();
  runtime_->services().remove<Presenter>();
  presenter_.reset();
  runtime_->services().remove<HostActivity>();
  host_.reset();
  while (!modules_.empty()) modules_.pop_back();
  runtime_->services().remove<AudioSystem>();
  audio_.reset();
  runtime_->services().remove<SettingsStore>();
  store_.reset();
  // Requests still running end here: the routines that waited for them are gone.
  runtime_->services().remove<HttpClient>();
  net_.reset();
  // Written after the modules above have closed, so lines they trace while closing come before it;
  // the sink is then detached to keep this line last.
  TraceQuit(runtime_->trace(), reason);
  runtime_->trace().SetSink(nullptr);
  ran_ = true;
  shutDown_ = true;
}

}  // namespace orchard
