#pragma once
// Draws DrawLists with SDL2, in a desktop window or headless. Headless it asks SDL's "offscreen" video
// driver for an OpenGL renderer (EGL and Mesa, no display needed) and falls back to SDL's software renderer
// on a surface when no GL can be had; the log says which one runs. The window is resizable, starts at
// 540 × 960 and letterboxes the 9:16 view in whatever shape it has.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/image/image.hpp"
#include "platform/render/draw_list.hpp"

namespace orchard {

class Log;

class RenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class RendererKind { OpenGl, Software };

struct RendererOptions {
  bool window = false;  // a desktop window; otherwise headless
  int width = 540;
  int height = 960;
  bool vsync = true;
  bool allowGl = true;  // false: the software renderer straight away
  std::string title = "Orchard Rush";
};

// What happened in the window since the last poll, in the reference screen's terms.
struct WindowEvents {
  struct Pointer {
    enum class Kind { Press, Release, Move } kind;
    Vec2 position;  // reference 1080 × 1920 pixels, origin top-left
  };
  bool quit = false;
  std::optional<bool> minimised;   // changed to this (the last change wins)
  std::optional<bool> focused;
  std::vector<Pointer> pointer;    // in order
  std::vector<std::string> keys;   // pressed: "space", "escape", "return", "tab", "shift+tab", "left", "a" ...
  std::vector<std::string> keysUp; // released, named as when pressed
  std::vector<std::string> text;   // UTF-8 text typed or composed by an input method
  std::optional<std::string> composition;  // what the input method composes now ("" when it ended)
  // In the browser, what the page's own text entry changed: erase the last `erase` characters, then insert.
  struct Edit {
    int erase = 0;
    std::string insert;
  };
  std::vector<Edit> edits;
};

class FrameRenderer {
 public:
  // Throws RenderError when neither GL nor the software renderer can be had (or a window cannot open).
  static std::unique_ptr<FrameRenderer> Create(const RendererOptions& options, Log& log);
  virtual ~FrameRenderer() = default;

  virtual RendererKind kind() const = 0;
  // SDL's name of the renderer ("opengl", "software" ...).
  virtual const std::string& name() const = 0;
  // Output size in pixels.
  virtual int width() const = 0;
  virtual int height() const = 0;

  // Clears to black, fills the letterboxed view with its background and draws the items in order.
  virtual void Draw(const DrawList& list) = 0;
  // Waits until the last Draw has reached the pixels (benchmarks time whole frames with it).
  virtual void Finish() = 0;
  // The pixels of the last Draw, top row first.
  virtual Image ReadPixels() = 0;
  // `picture` drawn stretched over a width × height render target with linear filtering and read back, top
  // row first, alpha kept as stored (straight). The game scales avatars with it. Throws RenderError when the
  // picture or the target is empty or has a side over kMaxScaledSide (or over the GPU's texture limit), and
  // when the render target cannot be made or read. The next Draw is not affected.
  static constexpr int kMaxScaledSide = 4096;
  virtual Image RenderScaled(const Image& picture, int width, int height) = 0;
  // Shows the drawn frame in the window (nothing headless).
  virtual void Present() = 0;
  // Rasterises `picture` after a later Draw, at the scale `sizedLike` was drawn at (PictureWarmUp); one a Draw.
  virtual void PrepareAhead(std::shared_ptr<const SpritePicture> picture, std::shared_ptr<const SpritePicture> sizedLike) = 0;
  // The same for `pixels` of a picture that will cover `ofView` of the view's width and height.
  virtual void PrepareAheadOnView(std::shared_ptr<const SpritePicture> picture, Vec2 pixels, Vec2 ofView) = 0;

  // Window only (headless: nothing happens, nothing arrives).
  virtual WindowEvents PollEvents() = 0;
  virtual void ToggleFullscreen() = 0;
  // Starts or stops text input events (and the input method's composition window; in the browser the page's
  // own text entry, which opens a phone's keyboard and starts from `text`, the field's text). Starting again
  // while on asks for the keyboard again.
  virtual void SetTextInput(bool on, const std::string& text) = 0;
};

}  // namespace orchard
