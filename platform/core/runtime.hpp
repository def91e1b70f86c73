#pragma once
// The one context object of the engine: owns the scene, the clock, the random generator, the log and
// trace, the timed invocations, the routines, the component registry, the asset library and the
// service registry. Components reach it through runtime().
//
// A frame is a sequence of separate calls, so the app loop can put input, UI and physics between them:
//   BeginFrame(dt)        advance the clock by dt (frameCount + 1)
//   DeliverHostMessages() host messages queued since the last frame
//   [input, UI, fixed physics steps with DispatchTriggerEnter: other modules]
//   RunTimedWork()        due timed invocations, then due routine resumptions
//   RunUpdates()          Start for components created before this frame that have not started
//                         (all of them first), then Update
//   EndFrame()            due delayed destroys, then destruction of everything marked (OnDisable,
//                         OnDestroy, children before parents), repeated until nothing new is marked;
//                         "spawn" lines; a queued scene load.
// Callbacks may run in any phase (host messages, triggers, invocations, routines, updates, the
// destruction callbacks of EndFrame, Awake/OnEnable/OnDisable inside the operations that cause them).
// Every callback runs guarded: an exception ends only that callback, is logged to stderr and the trace
// with the object path, and the frame goes on.

#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/assets.hpp"
#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/invocations.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/core/routine_runner.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/scene_file.hpp"
#include "platform/core/services.hpp"
#include "platform/core/time.hpp"
#include "platform/core/trace.hpp"
#include "platform/core/trigger_contact.hpp"

namespace orchard {

struct RuntimeOptions {
  uint64_t seed = 0;
  std::filesystem::path assetRoot = "assets";
};

class Runtime {
 public:
  explicit Runtime(RuntimeOptions options = {});
  // Shuts down (see Shutdown) if that has not happened.
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Scene& scene() { return scene_; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Log& log() { return log_; }
  Trace& trace() { return trace_; }
  ComponentRegistry& registry() { return registry_; }
  const ComponentRegistry& registry() const { return registry_; }
  AssetLibrary& assets() { return assets_; }
  ServiceRegistry& services() { return services_; }
  Invocations& invocations() { return invocations_; }
  RoutineRunner& routines() { return routines_; }
  SceneFileLoader& sceneFiles() { return sceneFiles_; }

  // --- frame phases (see above) ---
  void BeginFrame(double deltaSeconds);
  void DeliverHostMessages();
  void RunTimedWork();
  void RunUpdates();
  void EndFrame();
  // All phases in order with nothing between them (tests, tools without physics).
  void RunFrame(double deltaSeconds);
  // Between BeginFrame and the end of EndFrame.
  bool inFrame() const { return inFrame_; }

  // --- scenes ---
  // Loads the scene file (path below the asset root) at once: everything not surviving scene changes
  // is destroyed first (with its callbacks), then the file's objects are created and awoken.
  // Only outside a frame (start-up, tests); inside one it throws std::logic_error: use LoadScene.
  // Throws SceneFileError (file, object path, field) for a bad file; the old scene is then already gone.
  void LoadSceneNow(const std::string& path);
  // Queues a scene load for the end of this frame (after the destruction flush). The last request of a
  // frame wins. A bad file makes EndFrame throw SceneFileError, the frame being over by then.
  void LoadScene(std::string path);
  // Queues a reload of the current scene file.
  void ReloadScene();
  const std::string& scenePath() const { return scenePath_; }

  // --- application ---
  // Asks the app loop to stop after the current frame.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Pause or resume (window minimised / focus lost, or a script's pause and resume): holds the game
  // clock under kApplicationPauseHold while paused (game time stops: see Time::HoldGameClock) and calls
  // OnApplicationPause on every enabled component of an active object. Repeating the current state
  // does nothing.
  static constexpr std::string_view kApplicationPauseHold = "application";
  void SetApplicationPause(bool paused);
  bool paused() const { return paused_; }
  // Destroys every object, surviving ones included, with their callbacks, and ends every routine.
  // Runs once; later calls do nothing. Refused (std::logic_error) from inside a callback; after a frame
  // abandoned by an exception it may run.
  void Shutdown();

  // --- messages and calls by name ---
  // Queues a host message: at the next DeliverHostMessages the active object named `objectName` gets
  // `method` called with `text`. A missing object or method is logged then.
  void PostHostMessage(std::string objectName, std::string method, std::string text);
  // Calls `method` on every component of `object` whose class has it (declaration order), guarded.
  // Returns false, after logging "<path>: no component has method <name>", when none has it.
  bool SendMessage(GameObject& object, std::string_view method, const MethodArg& arg = {});
  // Calls `method` on one component by name, guarded; logs and returns false when it is missing.
  bool CallMethod(Component& component, std::string_view method, const MethodArg& arg = {});

  // Delivers a trigger contact to every component of `target` (disabled ones too) when the object is
  // active in the hierarchy and not marked for destruction; each handler guarded. Physics calls it
  // after a step, for both objects of a contact.
  void DispatchTriggerEnter(GameObject& target, const TriggerContact& contact);

  // Runs fn; an exception is logged as "<object path>: <Type>.<what>: <message>" and swallowed.
  // Returns false when fn threw. For modules that call into components (buttons, animation events).
  template <class Fn>
  bool RunGuarded(const Component& where, std::string_view what, Fn&& fn) {
    try {
      std::forward<Fn>(fn)();
      return true;
    } catch (...) {
      ReportError(where, what, std::current_exception());
      return false;
    }
  }
  // Logs an error with the component's object path and type.
  void ReportError(const Component& where, std::string_view what, std::exception_ptr error);
  void ReportError(const Component& where, std::string_view what, std::string_view message);

  // --- trace dumps ---
  // Adds a named section to every dump (the settings store adds "store", the game its record).
  void AddDumpSection(std::string name, std::function<nlohmann::json()> section);
  // {"objects": {"<path>": {"<Type>": {fields...}}}, "<section>": ...}: every component of a type
  // registered with ComponentOptions::dump, on objects active in the hierarchy, plus the sections.
  nlohmann::json DumpState();
  // Emits a "dump" trace event holding DumpState().
  void TraceDump();

 private:
  friend class Scene;
  void applySceneLoad(const std::string& path);
  void shutDown();
  class PassScope;
  int passes_ = 0;

  RuntimeOptions options_;
  Time time_;
  Trace trace_{time_};
  Log log_{trace_};
  Random random_;
  ComponentRegistry registry_;
  AssetLibrary assets_;
  ServiceRegistry services_;
  Invocations invocations_;
  RoutineRunner routines_;
  Scene scene_{*this};
  SceneFileLoader sceneFiles_{*this};

  struct HostMessage {
    std::string objectName;
    std::string method;
    std::string text;
  };
  std::deque<HostMessage> hostMessages_;
  std::map<std::string, std::function<nlohmann::json()>> dumpSections_;
  std::string scenePath_;
  std::string pendingScene_;
  bool inFrame_ = false;
  bool quitRequested_ = false;
  bool paused_ = false;
  bool shutDown_ = false;
};

// --- template members of Component and GameObject that need the runtime ---

template <class T>
T* GameObject::AddComponent() {
  const ComponentType& type = scene_.runtime().registry().typeOf<T>();
  return static_cast<T*>(&scene_.addComponent(*this, type));
}

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::AddComponent() {
  return owner_->AddComponent<T>();
}
template <class T>
T* Component::FindObjectOfType() const {
  return runtime().scene().FindObjectOfType<T>();
}
template <class T>
std::vector<T*> Component::FindObjectsOfType() const {
  return runtime().scene().FindObjectsOfType<T>();
}

}  // namespace orchard
