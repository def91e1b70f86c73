#pragma once
// The UI module of a run: adds to the runtime the services UiEvents, FrameOverlay (the UI drawn over the
// world) and TextRasterizer (over SDL2_ttf with the font found by LocateFont), and removes them again when it
// goes. A missing font is logged and leaves texts undrawn; the rest works.
// Run Process() once a frame in the UI phase.

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/ui/ui_events.hpp"
#include "platform/ui/ui_overlay.hpp"

namespace orchard {

class InputState;
class Runtime;
class TextRasterizer;

struct UiOptions {
  std::optional<std::filesystem::path> fontFile;  // the font setting; none: fontconfig, then the fixed path
  // A fuller font that arrives later (the browser loads its names font after the first frame): taken in
  // place of the first once the file is there.
  std::optional<std::filesystem::path> laterFontFile;
};

class UiSystem {
 public:
  UiSystem(Runtime& runtime, const UiOptions& options = {});
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  UiEvents& events() { return events_; }
  void Process(InputState& input) { events_.Process(input); }

 private:
  Runtime& runtime_;
  UiEvents events_;
  UiOverlay overlay_;
  std::unique_ptr<TextRasterizer> text_;
};

// "RectTransform", "Canvas", "Image", "Text", "Outline", "Button", "Slider", "InputField",
// "HorizontalLayoutGroup", "VerticalLayoutGroup", "GridLayoutGroup", "ScrollList", in the runtime's registry.
void registerUi(Runtime& runtime);

}  // namespace orchard
