/*
 * Packs small pictures into shared SDL textures, filling each page in rows (shelves) from the top
 * down. Place offers a picture to the existing pages in order and adds a page only when none has
 * room; placeOn uploads the pixels and returns their position as fractions of the page. Space
 * comes back only through Clear, all pages at once.
 */
#include "platform/render/sdl/texture_atlas.hpp"

namespace orchard {
namespace {

// Transparent pixels between pictures, so linear filtering at an edge never reads a neighbour.
constexpr int kGap = 2;

}  // namespace

std::optional<TextureAtlas::Region> TextureAtlas::Place(const Image& pixels) {
  if (pixels.width() > kLargestPicture || pixels.height() > kLargestPicture) return std::nullopt;
  for (Page& page : pages_)
    if (std::optional<Region> region = placeOn(page, pixels)) return region;
  if (static_cast<int>(pages_.size()) >= kMaxPages) return std::nullopt;
  SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kPageSide, kPageSide);
  if (!texture) return std::nullopt;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // A new SDL texture has undefined contents; the zeros are what make the gaps between pictures
  // transparent.
  std::vector<uint8_t> clear(static_cast<size_t>(kPageSide) * kPageSide * 4, 0);
  SDL_UpdateTexture(texture, nullptr, clear.data(), kPageSide * 4);
  pages_.push_back({texture});
  return placeOn(pages_.back(), pixels);
}

std::optional<TextureAtlas::Region> TextureAtlas::placeOn(Page& page, const Image& pixels) {
  int w = pixels.width(), h = pixels.height();
  if (page.x + w + kGap > kPageSide) {  // next shelf
    page.y += page.rowHeight + kGap;
    page.x = 0;
    page.rowHeight = 0;
  }
  if (page.y + h + kGap > kPageSide) return std::nullopt;
  // The gap goes left of and above the picture: on an empty page a 100 × 50 picture lands at (2,
  // 2), and the next one at x = 104.
  SDL_Rect at{page.x + kGap, page.y + kGap, w, h};
  SDL_UpdateTexture(page.texture, &at, pixels.bytes().data(), w * 4);
  page.x += w + kGap;
  page.rowHeight = std::max(page.rowHeight, h);
  constexpr float side = kPageSide;
  return Region{page.texture, at.x / side, at.y / side, w / side, h / side};
}

void TextureAtlas::Clear() {
  for (Page& page : pages_) SDL_DestroyTexture(page.texture);
  pages_.clear();
}

}  // namespace orchard
