#pragma once
// What the desktop host draws: a small UI tree of its own under a root canvas drawn over every other
// canvas, built when something is shown and destroyed when it closes. It survives scene changes, and
// its covering backdrop keeps taps from the game behind it.

#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/handles.hpp"

namespace orchard {

class ComponentRegistry;
class DesktopHost;
class GameObject;
class Runtime;
class Text;

// The target of the stand-in's buttons: passes their clicks on to the host that built it.
class DesktopHostButtons : public Component {
 public:
  static void Methods(MethodTable<DesktopHostButtons>& m);
  void Close();
  void ConfirmExit();

  DesktopHost* host = nullptr;  // set by the view that adds it; not reflected
};

// "DesktopHostButtons".
void registerDesktopHostComponents(ComponentRegistry& registry);

struct StandInLook {
  enum class Shape { Covering, Banner };
  Shape shape = Shape::Covering;
  std::string title;
  std::string body;
  bool countdown = false;  // shows the seconds left of a video
  bool exitChoice = false;  // a quit button beside the close button
};

class StandInView {
 public:
  static constexpr const char* kRootName = "DesktopHostStandIn";
  static constexpr int kSortingOrder = 30000;  // over every canvas of the game

  // Throws what building fails with (component types missing from the registry), leaving no objects.
  StandInView(Runtime& runtime, DesktopHost& host, const StandInLook& look);
  // Destroys the tree (at the end of the frame).
  ~StandInView();
  StandInView(const StandInView&) = delete;
  StandInView& operator=(const StandInView&) = delete;

  // Writes the whole seconds left into the countdown, if the look has one.
  void ShowSecondsLeft(int seconds);
  // Keeps the canvas over the main camera's view (which may move with the camera).
  void FollowCamera();
  ObjectRef root() const { return root_; }
  // The caption of the countdown, or "" without one.
  std::string countdownText() const;

 private:
  void build(GameObject& root, DesktopHost& host, const StandInLook& look);

  Runtime& runtime_;
  ObjectRef root_;
  ComponentRef<Text> countdown_;
};

}  // namespace orchard
