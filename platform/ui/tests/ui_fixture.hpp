#pragma once
// A runtime with the render and UI components, the UI module and an input state, over this folder's scenes.

#include "platform/input/input_state.hpp"
#include "platform/render/tests/scene_fixture.hpp"
#include "platform/ui/ui_system.hpp"

namespace orchard {

// Records the calls a button's click handlers make.
class PanelCloser : public Component {
 public:
  static void Methods(MethodTable<PanelCloser>& m) { m.add("Close", &PanelCloser::Close); }
  void Close(ObjectRef panel) {
    closed = panel;
    ++calls;
    if (panel) panel->SetActive(false);
  }
  ObjectRef closed;
  int calls = 0;
};

class UiFixture : public SceneFixture {
 protected:
  UiFixture() : SceneFixture(SourceDir() / "platform/ui/tests/assets") {
    registerUi(runtime);
    runtime.registry().add<PanelCloser>("PanelCloser");
    runtime.services().add(&input);
    runtime.log().SetEchoToStderr(false);
  }

  void Load(const std::string& scene) {
    runtime.LoadSceneNow(scene);
    Frame();
  }
  // One frame whose input is what `feed` writes into the input state.
  template <class Feed>
  void Frame(Feed feed) {
    input.BeginFrame();
    feed(input);
    ui.Process(input);
    runtime.RunFrame(1.0 / 60);
  }
  void Frame() {
    Frame([](InputState&) {});
  }
  void Tap(Vec2 at) {
    Frame([&](InputState& in) {
      in.PressPointer(at);
      in.ReleasePointer(at);
    });
  }

  InputState input;
  UiSystem ui{runtime};
};

// Reference-screen pixel (origin top-left, y down) of a point of the canvas layout (origin at the centre, y up).
inline Vec2 ScreenOf(float x, float y) { return {540 + x, 960 - y}; }

}  // namespace orchard
