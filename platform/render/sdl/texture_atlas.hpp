#pragma once
// Shared textures for small pictures: packing them together lets the GPU draw a run of different sprites as
// one batch instead of switching textures between them.

#include <SDL.h>

#include <optional>
#include <vector>

#include "platform/image/image.hpp"

namespace orchard {

class TextureAtlas {
 public:
  static constexpr int kPageSide = 1024;
  static constexpr int kLargestPicture = 256;  // either side; bigger pictures get textures of their own
  static constexpr int kMaxPages = 4;

  struct Region {
    SDL_Texture* texture = nullptr;
    float u0 = 0, v0 = 0, uSpan = 1, vSpan = 1;  // where the picture lies in the texture, 0..1
    bool opaque = false;  // every pixel of the texture is opaque (set for textures of their own only)
  };

  explicit TextureAtlas(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TextureAtlas() { Clear(); }
  TextureAtlas(const TextureAtlas&) = delete;
  TextureAtlas& operator=(const TextureAtlas&) = delete;

  // Copies the pixels into a page. Nothing when the picture is too big or every page is full (Clear, then
  // place the pictures still in use again).
  std::optional<Region> Place(const Image& pixels);
  // Destroys the pages: every region handed out is gone.
  void Clear();

 private:
  struct Page {
    SDL_Texture* texture;
    int x = 0, y = 0, rowHeight = 0;  // the shelf being filled
  };
  std::optional<Region> placeOn(Page& page, const Image& pixels);

  SDL_Renderer* renderer_;
  std::vector<Page> pages_;
};

}  // namespace orchard
