#pragma once
// What the app loop needs from the window, implemented over SDL by platform/shell (SdlPresenter). Optional:
// a run without it has no window and no screenshots; the loop then runs on without drawing.

#include <filesystem>

namespace orchard {

class InputState;
class Runtime;

// The state of the window as of the last poll. The app pauses the application (OnApplicationPause)
// while the window is minimised or has lost the focus, and ends the run when it was asked to close.
struct WindowState {
  bool closeRequested = false;
  bool minimised = false;
  bool focused = true;
};

enum class PresenterMode {
  Window,     // a desktop window the player sees
  Offscreen,  // no display: frames are drawn only for screenshots (headless runs)
};

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Called once a frame in the input phase: moves the window's pending events into `input` (pointer
  // in reference-screen pixels, keys, text) and returns the window's state. Offscreen: no events.
  virtual WindowState PollEvents(InputState& input) = 0;
  // Draws the scene as it stands at the end of the frame (window mode, once a frame).
  virtual void Draw() = 0;
  // Draws the scene as it stands now and writes it as a PNG to `file`. Throws std::runtime_error
  // naming the file and what failed.
  virtual void Screenshot(const std::filesystem::path& file) = 0;
};

}  // namespace orchard
