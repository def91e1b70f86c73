#pragma once
// The SDL2 implementation of FrameRenderer (SDL types stay in this folder).

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "platform/render/frame_renderer.hpp"
#include "platform/render/sprite.hpp"

namespace orchard {

class SdlFrameRenderer final : public FrameRenderer {
 public:
  SdlFrameRenderer(const RendererOptions& options, Log& log);
  ~SdlFrameRenderer() override;

  RendererKind kind() const override { return kind_; }
  const std::string& name() const override { return name_; }
  int width() const override;
  int height() const override;
  void Draw(const DrawList& list) override;
  Image ReadPixels() override;
  void Present() override;
  WindowEvents PollEvents() override;
  void ToggleFullscreen() override;
  void SetTextInput(bool on) override;

 private:
  struct Viewport {
    float x, y, w, h;
  };
  struct CachedTexture {
    std::weak_ptr<const SpritePicture> picture;
    SDL_Texture* texture = nullptr;
  };
  bool OpenGl(const RendererOptions& options);
  void OpenSoftware(const RendererOptions& options);
  Viewport viewportFor(int outputWidth, int outputHeight) const;
  static float ScreenScale(const DrawItem& item, float pxPerUnit);
  void CopyQuad(SDL_Texture* texture, const DrawItem& item, SDL_Color color,
                const std::function<SDL_FPoint(Vec2)>& toPixels);
  SDL_Texture* TextureFor(const std::shared_ptr<const SpritePicture>& picture, float scale);
  void DropExpiredTextures();
  Vec2 ReferenceFromWindow(int x, int y) const;

  Log& log_;
  bool windowed_;
  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  RendererKind kind_ = RendererKind::Software;
  std::string name_;
  bool fullscreen_ = false;
  // Textures by (picture id, rasterisation scale in eighths); raster pictures use scale 0.
  std::map<std::pair<uint64_t, int>, CachedTexture> textures_;
  std::vector<SDL_Vertex> batch_;
};

}  // namespace orchard
