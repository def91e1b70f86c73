#pragma once
// One run of the game: the runtime with its platform services, set up from the command-line options,
// and the loop that runs it.
//
// Set-up (the constructor), in this order: the input script, read and parsed (so a bad script stops
// the run before anything starts); the trace file; the runtime (seed: --seed, else 0 headless and a
// fresh one in a window; assets from ./assets, else the source tree's); the services InputState,
// PhysicsWorld (its fixed steps run in FramePhase::Physics), SettingsStore and Device (both in the data
// directory: --data-dir, else the XDG rules; the store's writes are traced as "store" lines and its
// keys are in every dump), HttpClient (libcurl; polled in FramePhase::Input, its requests traced as
// "http" lines) and AudioSystem (silent headless; its voices catch up in
// FramePhase::AfterUpdates); the audio, physics and demo component types; the plugins' own set-up;
// the host activity (the plugins' makeHost, else a RecordingHost: headless runs only record host calls);
// the presenter (the window; headless only when the script takes screenshots) and the click
// dispatcher, when the plugins can make them; last the check that every script command has the
// module it needs.
//
// Run(): loads the scene, runs frames until quit or a limit, then shuts down: the runtime destroys
// every object (OnDisable and OnDestroy run), then the rest closes in the reverse order of its
// creation: the click dispatcher, the presenter (graphics), the host, the modules handed to
// KeepUntilShutdown (last handed, first closed), the audio device and the settings store; the trace's
// last line is {"kind":"quit","reason":...} with the reason the loop gave.
//
// A window run without a window module says so on stderr and runs on, undrawn, on the real-time clock
// until it quits (the game, the script or a frame or time limit).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/app_loop.hpp"
#include "platform/app/options.hpp"
#include "platform/app/presenter.hpp"

namespace orchard {

class AppSession;
class AudioSystem;
class ClickDispatcher;
class Device;
class FrameClock;
class HostActivity;
class HttpClient;
class InputState;
class PhysicsWorld;
class Runtime;
class ScriptPlayer;
class SettingsStore;
class TraceFile;

// What modules beyond the platform core give a run; main fills in what the build has.
struct AppPlugins {
  std::function<std::unique_ptr<Presenter>(Runtime&, PresenterMode)> makePresenter;
  std::function<std::unique_ptr<ClickDispatcher>(Runtime&)> makeClickDispatcher;
  // The host activity of the run, made after setUp; nullptr (or no function) gives a RecordingHost.
  std::function<std::unique_ptr<HostActivity>(AppSession&)> makeHost;
  // Runs once the runtime and the platform services exist, before the scene loads: registers
  // component types, adds services and frame hooks, hands modules to KeepUntilShutdown.
  std::function<void(AppSession&)> setUp;
  // The product's own command-line options, read with the app's (ProductOption, options.hpp); --help
  // lists them after the app's own.
  std::vector<ProductOption> options;
};

class AppSession {
 public:
  // Throws ScriptError for a bad or unrunnable script, std::runtime_error for a trace file that cannot be
  // used or when no rule gives a data directory, UsageError for a --scene outside the asset folder. A data
  // directory that cannot be written does not stop the run (dataDirectoryFailure).
  AppSession(const AppOptions& options, AppPlugins plugins = {});
  ~AppSession();
  AppSession(const AppSession&) = delete;
  AppSession& operator=(const AppSession&) = delete;

  const AppOptions& options() const { return options_; }
  // The data directory in use (--data-dir, else the XDG rules).
  const std::filesystem::path& dataDirectory() const { return dataDirectory_; }
  // Why the data directory cannot be written (a read-only or full file system), or empty when it can. When it
  // cannot, the session logs one line naming the folder and the failure, and every store of the platform keeps
  // in memory what it cannot write; the plugins' stores should do the same, quietly.
  const std::string& dataDirectoryFailure() const { return dataDirectoryFailure_; }
  Runtime& runtime() { return *runtime_; }
  InputState& input() { return *input_; }
  SettingsStore& store() { return *store_; }
  HttpClient& net() { return *net_; }
  FrameHooks& hooks() { return hooks_; }
  // The host activity (also the runtime's HostActivity service), until the shutdown.
  HostActivity& host() { return *host_; }
  // Keeps `module` alive until the shutdown described above.
  void KeepUntilShutdown(std::shared_ptr<void> module) { modules_.push_back(std::move(module)); }

  // Loads the scene and runs to the end (see above); returns the reason the loop stopped. Throws
  // SceneFileError when the scene cannot be loaded. Runs once.
  std::string Run();
  // Run() in pieces, for a caller that owns the frame loop (a browser's animation frames): Begin loads
  // the scene; each Step runs one frame and, once the run stops, shuts it down and returns the reason.
  // A step that throws shuts the run down first ("error").
  void Begin();
  std::optional<std::string> Step();
  // The browser page was hidden or shown again (AppLoop::SetPageHidden); after Begin.
  void SetPageHidden(bool hidden) { loop_->SetPageHidden(hidden); }
  // How many settings writes the run has made; a caller that persists the data folder itself (the
  // browser's IndexedDB) saves when this moves.
  std::uint64_t storeWriteCount() const { return storeWrites_; }

 private:
  // The platform modules' log lines go to the runtime's log (stderr and the trace).
  std::function<void(const std::string&)> runtimeLog();
  void setUpStore(const std::filesystem::path& dataDirectory);
  void setUpAudio();
  void shutDown(const std::string& reason);

  AppOptions options_;
  std::string scenePath_;
  std::filesystem::path dataDirectory_;
  std::string dataDirectoryFailure_;
  std::unique_ptr<TraceFile> traceFile_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<InputState> input_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<SettingsStore> store_;
  std::unique_ptr<Device> device_;
  std::unique_ptr<HttpClient> net_;
  std::unique_ptr<AudioSystem> audio_;
  std::vector<std::shared_ptr<void>> modules_;
  std::unique_ptr<HostActivity> host_;
  std::unique_ptr<Presenter> presenter_;
  std::unique_ptr<ClickDispatcher> clicks_;
  std::unique_ptr<ScriptPlayer> script_;
  std::unique_ptr<FrameClock> clock_;
  FrameHooks hooks_;
  std::unique_ptr<AppLoop> loop_;
  RunLimits limits_;
  std::uint64_t storeWrites_ = 0;
  bool ran_ = false;
  bool shutDown_ = false;
};

// The asset folder: an installed program's own (at a fixed place from its folder) when it holds scenes/,
// else ./assets when that does, else the source tree's (a build run from anywhere).
std::filesystem::path FindAssetRoot();
// The scene to load as a path below `assetRoot`: `given` as it is when it names no existing file, else
// that file made relative to the asset root. Throws UsageError when the file lies outside it.
std::string ScenePathBelow(const std::filesystem::path& assetRoot, const std::string& given);

}  // namespace orchard
