/*
 * Drives frames, scene changes and calls into components. BeginFrame and EndFrame bracket a frame
 * through inFrame_, which bars immediate scene loads in between; host messages and scene requests
 * are queued instead and taken up at fixed points. Component handlers called from here go through
 * RunGuarded, which hands exceptions to ReportError and so to the log. The passes_ count, raised
 * by PassScope, keeps Shutdown from running under a phase, and shutDown_ makes the teardown happen
 * once.
 */
#include "platform/core/runtime.hpp"

#include <stdexcept>

#include "platform/core/field_dump.hpp"

namespace orchard {

// Counts the passes on the stack, so that Shutdown can refuse to run under one.
class Runtime::PassScope {
 public:
  explicit PassScope(Runtime& runtime) : runtime_(runtime) { ++runtime_.passes_; }
  ~PassScope() { --runtime_.passes_; }
  PassScope(const PassScope&) = delete;
  PassScope& operator=(const PassScope&) = delete;

 private:
  Runtime& runtime_;
};

// options_ is declared before random_, so the seed is read after the options have been moved into
// place.
Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)), random_(options_.seed) {
  assets_.SetRoot(options_.assetRoot);
}

Runtime::~Runtime() { shutDown(); }

// --- frame phases ---

void Runtime::BeginFrame(double deltaSeconds) {
  if (inFrame_) throw std::logic_error("BeginFrame inside a frame: call EndFrame first");
  inFrame_ = true;
  time_.Advance(deltaSeconds);
}

void Runtime::DeliverHostMessages() {
  // Most frames have none; taking over an empty queue would still cost a fresh deque's allocations.
  if (hostMessages_.empty()) return;
  PassScope pass(*this);
  // The queue is emptied before any handler runs: a message posted by a handler goes into the new
  // queue and waits for the next delivery.
  std::deque<HostMessage> messages = std::exchange(hostMessages_, {});
  for (const HostMessage& message : messages) {
    // Looked up per message, at delivery, so an earlier message in the same batch can affect which
    // object a later one finds.
    GameObject* target = scene_.Find(message.objectName);
    if (!target) {
      log_.Error("host message " + message.method + ": no active object named \"" + message.objectName + "\"");
      continue;
    }
    SendMessage(*target, message.method, MethodArg(message.text));
  }
}

void Runtime::RunTimedWork() {
  PassScope pass(*this);
  invocations_.RunDue(*this, time_.now());
  // A routine waiting for the next frame waits on while the game is held, like one waiting seconds.
  if (!time_.gameClockPaused()) routines_.ResumeDue(*this, time_.now(), time_.frameCount());
}

void Runtime::RunUpdates() {
  PassScope pass(*this);
  scene_.runStartsAndUpdates();
}

void Runtime::EndFrame() {
  {
    PassScope pass(*this);
    // Delayed destroys come before the flush, so objects that fall due now go in this same frame.
    scene_.fireDueDelayedDestroys(time_.now());
    scene_.emitSpawns();
    scene_.flushDestroyed();
  }
  inFrame_ = false;
  // The request is cleared before the load starts. A file that fails is therefore not tried again
  // next frame, and a LoadScene call made while the new objects wake up is kept for the next
  // EndFrame.
  if (!pendingScene_.empty()) applySceneLoad(std::exchange(pendingScene_, {}));
}

void Runtime::RunFrame(double deltaSeconds) {
  BeginFrame(deltaSeconds);
  DeliverHostMessages();
  RunTimedWork();
  RunUpdates();
  EndFrame();
}

// --- scenes ---

void Runtime::LoadSceneNow(const std::string& path) {
  if (inFrame_) throw std::logic_error("LoadSceneNow inside a frame; use LoadScene, which loads at the end of the frame");
  applySceneLoad(path);
}

void Runtime::LoadScene(std::string path) { pendingScene_ = std::move(path); }

// Before any scene has been loaded the path is empty, and EndFrame then finds nothing pending.
void Runtime::ReloadScene() { pendingScene_ = scenePath_; }

// The old objects go first, while the old scene path is still set. The new path is stored before
// the file is read, so after a failed load ReloadScene tries that same file again.
void Runtime::applySceneLoad(const std::string& path) {
  scene_.destroyForSceneChange();
  sceneFiles_.Forget();
  scenePath_ = path;
  time_.MarkLevelLoaded();
  sceneFiles_.LoadScene(path);
}

// --- application ---

void Runtime::SetApplicationPause(bool paused) {
  if (paused_ == paused) return;
  // Set before the callbacks, so a handler that repeats the same request returns at once instead
  // of notifying everyone again.
  paused_ = paused;
  if (paused)
    time_.HoldGameClock(kApplicationPauseHold);
  else
    time_.ReleaseGameClock(kApplicationPauseHold);
  scene_.forEachActiveEnabled([&](Component& component) {
    RunGuarded(component, "OnApplicationPause", [&] { component.OnApplicationPause(paused); });
  });
}

void Runtime::Shutdown() {
  if (passes_ > 0) throw std::logic_error("Shutdown inside a callback; call Quit, and shut down after the frame");
  shutDown();
}

void Runtime::shutDown() {
  if (shutDown_) return;
  // Set first, so a destruction callback that gets back here does not start a second teardown.
  // Routines are cleared after the objects, which also catches frames still held once those
  // callbacks have run.
  shutDown_ = true;
  inFrame_ = false;
  scene_.destroyEverything();
  routines_.Clear();
}

// --- messages and calls by name ---

void Runtime::PostHostMessage(std::string objectName, std::string method, std::string text) {
  hostMessages_.push_back({std::move(objectName), std::move(method), std::move(text)});
}

// The result tells whether a handler was found, not whether it succeeded: one that throws is
// logged and still counts.
bool Runtime::SendMessage(GameObject& object, std::string_view method, const MethodArg& arg) {
  bool found = false;
  // Works on a copy, because a handler may add components to the object; those added during the
  // call do not get this message.
  std::vector<Component*> components = object.components();
  for (Component* component : components) {
    if (component->markedForDestroy() || !component->type().methods().find(method)) continue;
    found = true;
    RunGuarded(*component, method, [&] { component->type().Call(*component, method, arg); });
  }
  if (!found) log_.Error(object.path() + ": no component has method \"" + std::string(method) + "\"");
  return found;
}

// False covers both a missing method and one that threw; the log tells them apart.
bool Runtime::CallMethod(Component& component, std::string_view method, const MethodArg& arg) {
  if (!component.type().methods().find(method)) {
    ReportError(component, method, "no method \"" + std::string(method) + "\" in the method table");
    return false;
  }
  return RunGuarded(component, method, [&] { component.type().Call(component, method, arg); });
}

void Runtime::DispatchTriggerEnter(GameObject& target, const TriggerContact& contact) {
  PassScope pass(*this);
  std::vector<Component*> components = target.components();
  for (Component* component : components) {
    // A handler may deactivate or destroy its own object: the rest then get nothing.
    if (!target.activeInHierarchy() || target.markedForDestroy()) return;
    if (component->markedForDestroy()) continue;
    RunGuarded(*component, "OnTriggerEnter", [&] { component->OnTriggerEnter(contact); });
  }
}

// Rethrows to recover the type and message of the exception. The pointer must not be null, which
// std::rethrow_exception does not allow.
void Runtime::ReportError(const Component& where, std::string_view what, std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    ReportError(where, what, e.what());
  } catch (...) {
    ReportError(where, what, "an exception that is not a std::exception");
  }
}

void Runtime::ReportError(const Component& where, std::string_view what, std::string_view message) {
  log_.Error(where.gameObject().path() + ": " + where.type().name() + "." + std::string(what) + ": " +
             std::string(message));
}

// --- dumps ---

void Runtime::AddDumpSection(std::string name, std::function<nlohmann::json()> section) {
  // A second section under the same name replaces the first.
  dumpSections_[std::move(name)] = std::move(section);
}

nlohmann::json Runtime::DumpState() {
  nlohmann::json objects = nlohmann::json::object();
  scene_.ForEachComponent<Component>([&](Component& component) {
    if (!component.type().options().dump || !component.gameObject().activeInHierarchy() ||
        component.markedForDestroy())
      return;
    // The number rises only while the key already holds an entry of this type. Three objects at
    // path A/B, each with one component of the same type, give A/B, A/B#2 and A/B#3.
    std::string key = component.gameObject().path();
    // Two objects with one path: the later ones get "#2", "#3" ... in creation order.
    for (int n = 2; objects.contains(key) && objects[key].contains(component.type().name()); ++n)
      key = component.gameObject().path() + "#" + std::to_string(n);
    objects[key][component.type().name()] = DumpFields(component);
  });
  nlohmann::json state = {{"objects", std::move(objects)}};
  // Sections are written after the objects, so one named "objects" would replace them. They run
  // unguarded: what a section throws leaves DumpState.
  for (const auto& [name, section] : dumpSections_) state[name] = section();
  return state;
}

void Runtime::TraceDump() { trace_.Emit("dump", {{"state", DumpState()}}); }

}  // namespace orchard
