#pragma once
// Runs the animators once a frame. The app loop calls Step() right after Runtime::RunUpdates() and
// before the other after-update work and Runtime::EndFrame(); with the app's frame hooks that is the
// first hook of FramePhase::AfterUpdates:
//     hooks.Add(FramePhase::AfterUpdates, [&animators](double) { animators.Step(); });
// Tests without the app loop call it between RunUpdates and EndFrame (or after RunFrame).

namespace orchard {

class Runtime;

class AnimatorSystem {
 public:
  explicit AnimatorSystem(Runtime& runtime) : runtime_(runtime) {}

  // Steps every Animator that is enabled on an active object, once (see animator.hpp). An animator
  // created or activated during the step waits for the next one.
  void Step();

 private:
  Runtime& runtime_;
};

}  // namespace orchard
