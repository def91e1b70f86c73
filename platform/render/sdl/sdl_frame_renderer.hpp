#pragma once
// The SDL2 implementation of FrameRenderer (SDL types stay in this folder).

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "platform/render/frame_renderer.hpp"
#include "platform/render/sdl/texture_atlas.hpp"
#include "platform/render/sprite.hpp"
#include "platform/render/warm_up_queue.hpp"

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
  void Finish() override;
  Image ReadPixels() override;
  Image RenderScaled(const Image& picture, int width, int height) override;
  void Present() override;
  WindowEvents PollEvents() override;
  void ToggleFullscreen() override;
  void SetTextInput(bool on, const std::string& text) override;
  void PrepareAhead(std::shared_ptr<const SpritePicture> picture, std::shared_ptr<const SpritePicture> sizedLike) override;
  void PrepareAheadOnView(std::shared_ptr<const SpritePicture> picture, Vec2 pixels, Vec2 ofView) override;

 private:
  struct Viewport {
    float x, y, w, h;
  };
  struct CachedTexture {
    std::weak_ptr<const SpritePicture> picture;
    TextureAtlas::Region region;
    bool inAtlas = false;  // else the texture is its own
  };
  bool openGl(const RendererOptions& options);
  void openSoftware(const RendererOptions& options);
  Viewport viewportFor(int outputWidth, int outputHeight) const;
  static float screenScale(const DrawItem& item, float pxPerUnit);
  void copyQuad(SDL_Texture* texture, const std::vector<DrawVertex>& quad, SDL_Color color,
                const std::function<SDL_FPoint(Vec2)>& toPixels);
  // The texture and place of the picture at (about) `scale`, made when first asked for (a picture being
  // rasterised ahead is finished at once).
  TextureAtlas::Region textureFor(const std::shared_ptr<const SpritePicture>& picture, float scale);
  // Makes the texture of `picture` at scale step `step` from its pixels.
  TextureAtlas::Region upload(const std::shared_ptr<const SpritePicture>& picture, int step, const Image& pixels);
  // Frees the textures of pictures nobody holds; empties the atlas when it filled up during the last frame.
  void dropExpiredTextures();
  // Queues the pictures asked for ahead whose models have been drawn, then rasterises a slice of the queue.
  void prepareAhead();
  Vec2 referenceFromWindow(int x, int y) const;
  // The pixels of the current target (w × h), top row first; `what` names it in the error.
  Image readBack(int w, int h, const char* what);

  Log& log_;
  bool windowed_;
  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  RendererKind kind_ = RendererKind::Software;
  std::string name_;
  bool fullscreen_ = false;
  // Textures by (picture id, rasterisation scale step: scale 2^(step/2), see ScaleStepFor); raster
  // pictures use step 0.
  std::map<std::pair<uint64_t, int>, CachedTexture> textures_;
  std::unique_ptr<TextureAtlas> atlas_;
  bool atlasFull_ = false;
  std::vector<SDL_Vertex> batch_;
  std::vector<DrawVertex> mapped_;
  struct Ahead {
    std::weak_ptr<const SpritePicture> picture;
    std::weak_ptr<const SpritePicture> sizedLike;
  };
  std::vector<Ahead> ahead_;
  WarmUpQueue warmUp_;
};

}  // namespace orchard
