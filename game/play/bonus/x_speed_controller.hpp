#pragma once
// The 3x speed bonus bar (Modules.barXSpeed). While a bonus runs Modules.xSpeed is 3: the fruit score and
// the level bar's progress triple. A bonus lasts timeShow seconds of play, shown as `process` emptying;
// it does not run down while myAni (the main camera) shows the main menu ("ManiMenuIntro"). The bar's
// button asks for a rewarded video whose success starts a bonus.

#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/handles.hpp"

namespace orchard {

class Animator;
class UiImage;

class XSpeedController : public Component {
 public:
  float timeShow = 120;
  ComponentRef<UiImage> process;
  ComponentRef<Animator> myAni;
  float runProcess = 0;
  bool startRun = false;

  static void Methods(MethodTable<XSpeedController>& m) {
    m.add("CallWatchAd", &XSpeedController::CallWatchAd);
    m.add("CallStart", &XSpeedController::CallStart);
  }
  void VisitFields(FieldVisitor& v) override;
  void Update() override;

  // The bar's button: while no bonus runs, a rewarded video whose success starts one.
  void CallWatchAd();
  // Starts a bonus at a full timeShow (a running one starts again).
  void CallStart();

 private:
  void PlayBar(const char* state);
};

}  // namespace orchard
