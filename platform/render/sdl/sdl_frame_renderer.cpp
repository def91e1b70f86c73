#include "platform/render/sdl/sdl_frame_renderer.hpp"

#include <algorithm>
#include <limits>
#include <cmath>
#include <cstring>
#include <functional>

#include "platform/core/log.hpp"
#include "platform/render/view.hpp"
#ifdef __EMSCRIPTEN__
#include "platform/render/sdl/page_text_entry.hpp"
#endif

namespace orchard {
namespace {

Uint8 Channel(float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

// Vector pictures are rasterised at √2 steps of scale, so a texture is at most 41 % sharper than needed and
// small changes of size (a bobbing scale) reuse it.
int ScaleStepFor(float wanted) {
  // The limits keep the step between -8 and 4, which bounds how many textures one picture can
  // have.
  float clamped = std::clamp(wanted, 1.0f / 16, 4.0f);
  // Rounding up means the raster is not coarser than wanted within those limits: 1.5 gives 1.17,
  // so step 2 and scale 2. The small offset keeps a scale of 1.00001 on step 0 instead of pushing
  // it to the next one by float error.
  return static_cast<int>(std::ceil(std::log2(clamped) * 2 - 1e-4f));
}

float ScaleOfStep(int step) { return std::exp2(static_cast<float>(step) / 2); }

// Pixels rasterised ahead a frame: a phone slowed down rasterises about ten thousand pixels a millisecond,
// so a screen-sized background takes some seventy frames and no frame more than a few milliseconds.
constexpr long kWarmUpPixelsPerFrame = 32 * 1024;

// Looks at every fourth byte, the alpha of RGBA pixels. One translucent pixel is enough to make
// the picture need blending.
bool IsOpaque(const Image& pixels) {
  const std::vector<std::uint8_t>& bytes = pixels.bytes();
  for (size_t alpha = 3; alpha < bytes.size(); alpha += 4)
    if (bytes[alpha] != 255) return false;
  return true;
}

// The name the input state knows the key by: SDL's name in lower case, except Shift+Tab (the focus moves
// back) and the keypad's Enter (the same as Return).
std::string KeyName(const SDL_Keysym& key) {
  if (key.sym == SDLK_TAB && (key.mod & KMOD_SHIFT)) return "shift+tab";
  if (key.sym == SDLK_KP_ENTER) return "return";
  std::string name = SDL_GetKeyName(key.sym);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name;
}

}  // namespace

std::unique_ptr<FrameRenderer> FrameRenderer::Create(const RendererOptions& options, Log& log) {
  return std::make_unique<SdlFrameRenderer>(options, log);
}

SdlFrameRenderer::SdlFrameRenderer(const RendererOptions& options, Log& log)
    : log_(log), windowed_(options.window), warmUp_(kWarmUpPixelsPerFrame) {
  // Textures are made after this, so the hint applies to all of them.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (options.window || options.allowGl) {
    if (!options.window && SDL_WasInit(SDL_INIT_VIDEO) == 0) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    videoStarted_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!videoStarted_ && options.window)
      throw RenderError(std::string("cannot start SDL video for the window: ") + SDL_GetError());
  }
  if (!(videoStarted_ && openGl(options))) {
    if (options.window) throw RenderError(std::string("cannot open the window's renderer: ") + SDL_GetError());
    openSoftware(options);
  }
  SDL_RendererInfo info;
  SDL_GetRendererInfo(renderer_, &info);
  name_ = info.name;
  kind_ = name_ == "software" ? RendererKind::Software : RendererKind::OpenGl;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  atlas_ = std::make_unique<TextureAtlas>(renderer_);
  log_.Info("renderer: " + name_ + (options.window ? " (window)" : " (headless)"));
}

// Leaves window_ and renderer_ both set on success and both null on failure, so openSoftware can
// start afresh.
bool SdlFrameRenderer::openGl(const RendererOptions& options) {
  Uint32 flags = SDL_WINDOW_OPENGL | (options.window ? SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI : SDL_WINDOW_HIDDEN);
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, flags);
  if (!window_) return false;
  Uint32 rendererFlags = SDL_RENDERER_ACCELERATED | (options.window && options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  renderer_ = SDL_CreateRenderer(window_, -1, rendererFlags);
  // With no flags SDL may choose any renderer it has, at the price of vsync. Headless there is no
  // second attempt, because openSoftware follows.
  if (!renderer_ && options.window) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_) return true;
  log_.Info(std::string("no OpenGL renderer: ") + SDL_GetError());
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  return false;
}

// The renderer draws straight into surface_, which therefore has to outlive it.
void SdlFrameRenderer::openSoftware(const RendererOptions& options) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface_) throw RenderError(std::string("cannot make the software renderer's surface: ") + SDL_GetError());
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) throw RenderError(std::string("cannot make the software renderer: ") + SDL_GetError());
}

// The order matters: textures and atlas pages belong to the renderer, and destroying the renderer
// frees them, so they go first. Regions inside the atlas are skipped because their pages are the
// atlas's to free.
SdlFrameRenderer::~SdlFrameRenderer() {
  for (auto& [key, cached] : textures_)
    if (!cached.inAtlas) SDL_DestroyTexture(cached.region.texture);
  atlas_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (surface_) SDL_FreeSurface(surface_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int SdlFrameRenderer::width() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int SdlFrameRenderer::height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

// Fits the view into the output and centres it. With a 9:16 aspect, a 1600 × 1600 output gives a
// 900 × 1600 view starting at x = 350; an output narrower than the view gets bars above and below
// instead.
SdlFrameRenderer::Viewport SdlFrameRenderer::viewportFor(int outputWidth, int outputHeight) const {
  float w = static_cast<float>(outputWidth), h = static_cast<float>(outputHeight);
  if (w / h > kViewAspect) {
    float vw = h * kViewAspect;
    return {(w - vw) / 2, 0, vw, h};
  }
  float vh = w / kViewAspect;
  return {0, (h - vh) / 2, w, vh};
}

TextureAtlas::Region SdlFrameRenderer::textureFor(const std::shared_ptr<const SpritePicture>& picture, float scale) {
  int step = picture->isVector() ? ScaleStepFor(scale) : 0;
  auto key = std::make_pair(picture->id(), step);
  if (auto found = textures_.find(key); found != textures_.end()) return found->second.region;
  std::optional<Image> ahead = warmUp_.TakeNow(picture->id(), step);
  Image pixels = ahead ? std::move(*ahead) : picture->Pixels(ScaleOfStep(step));
  return upload(picture, step, pixels);
}

TextureAtlas::Region SdlFrameRenderer::upload(const std::shared_ptr<const SpritePicture>& picture, int step,
                                              const Image& pixels) {
  auto key = std::make_pair(picture->id(), step);
  // Only vector pictures share pages: texts and photos change too often to pack.
  std::optional<TextureAtlas::Region> packed = picture->isVector() ? atlas_->Place(pixels) : std::nullopt;
  if (picture->isVector() && !packed && pixels.width() <= TextureAtlas::kLargestPicture &&
      pixels.height() <= TextureAtlas::kLargestPicture)
    atlasFull_ = true;
  if (packed) {
    textures_.emplace(key, CachedTexture{picture, *packed, true});
    return *packed;
  }
  SDL_Texture* texture =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, pixels.width(), pixels.height());
  if (!texture) throw RenderError("cannot make a texture for \"" + picture->name() + "\": " + SDL_GetError());
  SDL_UpdateTexture(texture, nullptr, pixels.bytes().data(), pixels.width() * 4);
  // Blending also keeps rotated copies free of the software renderer's white fringe.
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  TextureAtlas::Region own{texture};
  own.opaque = IsOpaque(pixels);
  textures_.emplace(key, CachedTexture{picture, own, false});
  return own;
}

// Runs at the start of Draw, before any region of the new frame is handed out. Clearing the atlas
// earlier, when it first refuses a picture, would pull the pages from under regions already used
// in that frame. A picture that was refused keeps its own texture afterwards.
void SdlFrameRenderer::dropExpiredTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    bool dropAtlas = atlasFull_ && it->second.inAtlas;
    if (it->second.picture.expired() || dropAtlas) {
      // An expired atlas entry is just forgotten here; its room comes back with the next Clear.
      if (!it->second.inAtlas) SDL_DestroyTexture(it->second.region.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  // The loop above has removed every entry that points into the atlas, so no cached region
  // outlives the pages' contents.
  if (atlasFull_) atlas_->Clear();
  atlasFull_ = false;
}

void SdlFrameRenderer::Draw(const DrawList& list) {
  dropExpiredTextures();
  SDL_RenderSetClipRect(renderer_, nullptr);
  const int outputWidth = width(), outputHeight = height();
  Viewport vp = viewportFor(outputWidth, outputHeight);
  SDL_Color bg = ToSdl(list.view.background);
  // A clear costs far less than filling a rectangle (a GL driver rasterising on the CPU clears whole tiles), so
  // when the view fills the output it is cleared to its background at once; otherwise the bars are black.
  bool viewFillsOutput = vp.x < 0.5f && vp.y < 0.5f && vp.w > static_cast<float>(outputWidth) - 0.5f &&
                         vp.h > static_cast<float>(outputHeight) - 0.5f;
  if (viewFillsOutput) {
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer_);
  } else {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_FRect viewRect{vp.x, vp.y, vp.w, vp.h};
    SDL_RenderFillRectF(renderer_, &viewRect);
  }

  const WorldRect& world = list.view.world;
  float pxPerUnit = vp.h / world.height();
  auto toPixels = [&](Vec2 p) {
    return SDL_FPoint{vp.x + (p.x - world.left) * pxPerUnit, vp.y + (world.top - p.y) * pxPerUnit};
  };
  SDL_Rect viewClip{static_cast<int>(std::floor(vp.x)), static_cast<int>(std::floor(vp.y)),
                    static_cast<int>(std::ceil(vp.w)), static_cast<int>(std::ceil(vp.h))};
  // Sets the clip rectangle for `clip` inside the view; false when nothing of it shows.
  auto setClip = [&](const std::optional<WorldRect>& clip) {
    SDL_Rect pixels = viewClip;
    if (clip) {
      SDL_FPoint a = toPixels({clip->left, clip->top}), b = toPixels({clip->right, clip->bottom});
      SDL_Rect inner{static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)),
                     static_cast<int>(std::ceil(b.x - a.x)), static_cast<int>(std::ceil(b.y - a.y))};
      if (!SDL_IntersectRect(&inner, &viewClip, &pixels)) return false;
    }
    SDL_RenderSetClipRect(renderer_, &pixels);
    return true;
  };

  // Consecutive items with one texture and one clip go to the GPU as one batch.
  SDL_Texture* batchTexture = nullptr;
  std::optional<WorldRect> batchClip;
  auto flush = [&] {
    if (!batch_.empty() && setClip(batchClip))
      SDL_RenderGeometry(renderer_, batchTexture, batch_.data(), static_cast<int>(batch_.size()), nullptr, 0);
    batch_.clear();
  };
  auto sameClip = [](const std::optional<WorldRect>& a, const std::optional<WorldRect>& b) {
    return a.has_value() == b.has_value() &&
           (!a || (a->left == b->left && a->right == b->right && a->top == b->top && a->bottom == b->bottom));
  };
  for (const DrawItem& item : list.items) {
    if (item.triangles.empty()) continue;
    if (item.picture && item.color.a <= 0.0f) {
      // Unseen this frame (a picture about to fade in): rasterised ahead, not at once.
      const int step = item.picture->isVector() ? ScaleStepFor(screenScale(item, pxPerUnit)) : 0;
      if (textures_.count({item.picture->id(), step}) == 0) warmUp_.Add(item.picture, step, ScaleOfStep(step));
      continue;
    }
    TextureAtlas::Region region;
    if (item.picture) region = textureFor(item.picture, screenScale(item, pxPerUnit));
    SDL_Texture* texture = region.texture;
    mapped_.assign(item.triangles.begin(), item.triangles.end());
    for (DrawVertex& v : mapped_) v.uv = {region.u0 + v.uv.x * region.uSpan, region.v0 + v.uv.y * region.vSpan};
    SDL_Color color = ToSdl(item.color);
    // The software renderer maps textures onto rotated triangles wrongly; its rotated copy is exact.
    if (kind_ == RendererKind::Software && texture && mapped_.size() == 6) {
      flush();
      if (setClip(item.clip)) copyQuad(texture, mapped_, color, toPixels);
      continue;
    }
    if (texture && kind_ == RendererKind::OpenGl) {
      // An opaque picture drawn without fading needs no blending: the GPU (Mesa's on the CPU, headless) then
      // writes its pixels without reading the ones beneath, which matters for full-screen backgrounds.
      SDL_BlendMode wanted = region.opaque && color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
      SDL_BlendMode current = SDL_BLENDMODE_BLEND;
      SDL_GetTextureBlendMode(texture, &current);
      if (current != wanted) {
        flush();
        SDL_SetTextureBlendMode(texture, wanted);
      }
    }
    if (texture != batchTexture || !sameClip(item.clip, batchClip)) {
      flush();
      batchTexture = texture;
      batchClip = item.clip;
    }
    for (const DrawVertex& v : mapped_) batch_.push_back({toPixels(v.position), color, {v.uv.x, v.uv.y}});
  }
  flush();
  SDL_RenderSetClipRect(renderer_, nullptr);
  prepareAhead();
}

void SdlFrameRenderer::PrepareAhead(std::shared_ptr<const SpritePicture> picture,
                                    std::shared_ptr<const SpritePicture> sizedLike) {
  if (picture && sizedLike && picture != sizedLike) ahead_.push_back({picture, sizedLike});
}

void SdlFrameRenderer::PrepareAheadOnView(std::shared_ptr<const SpritePicture> picture, Vec2 pixels, Vec2 ofView) {
  if (!picture || !(pixels.x > 0) || !(pixels.y > 0)) return;
  Viewport vp = viewportFor(width(), height());
  // As screenScale measures a drawn picture: the larger of its two scales.
  const float scale = std::max(ofView.x * vp.w / pixels.x, ofView.y * vp.h / pixels.y);
  const int step = picture->isVector() ? ScaleStepFor(scale) : 0;
  if (textures_.count({picture->id(), step}) == 0) warmUp_.Add(picture, step, ScaleOfStep(step));
}

void SdlFrameRenderer::prepareAhead() {
  for (std::size_t i = 0; i < ahead_.size();) {
    std::shared_ptr<const SpritePicture> picture = ahead_[i].picture.lock(), model = ahead_[i].sizedLike.lock();
    // The model's first texture, if it has one (the map is ordered by id, then step).
    auto drawn = model ? textures_.lower_bound({model->id(), std::numeric_limits<int>::min()}) : textures_.end();
    if (drawn != textures_.end() && drawn->first.first != model->id()) drawn = textures_.end();
    if (picture && model && drawn == textures_.end()) {
      ++i;  // its model is not on screen yet
      continue;
    }
    ahead_.erase(ahead_.begin() + static_cast<std::ptrdiff_t>(i));
    if (!picture || !model) continue;
    const int step = picture->isVector() ? drawn->first.second : 0;
    if (textures_.count({picture->id(), step}) == 0) warmUp_.Add(picture, step, ScaleOfStep(step));
  }
  try {
    for (WarmUpQueue::Ready& ready : warmUp_.Step())
      if (textures_.count({ready.picture->id(), ready.step}) == 0) upload(ready.picture, ready.step, ready.pixels);
  } catch (const ImageError& error) {
    // Shown, it fails again where the frame can report it; ahead of time it only costs the head start.
    log_.Info(std::string("a picture could not be prepared ahead: ") + error.what());
  }
}

// Compares the item's bounding box in pixels with the part of the picture it shows: 2 units at 96
// pixels per unit over a 128 wide picture give 1.5. The larger axis wins, so a stretched picture
// stays sharp; a rotated one has a larger box and errs towards sharper. The lower bounds of 1e-3
// prevent a division by zero when all vertices share a coordinate.
float SdlFrameRenderer::screenScale(const DrawItem& item, float pxPerUnit) {
  // The size on screen decides how finely a vector picture is rasterised.
  Vec2 lo = item.triangles[0].position, hi = lo, uvLo = item.triangles[0].uv, uvHi = uvLo;
  for (const DrawVertex& v : item.triangles) {
    lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)};
    hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
    uvLo = {std::min(uvLo.x, v.uv.x), std::min(uvLo.y, v.uv.y)};
    uvHi = {std::max(uvHi.x, v.uv.x), std::max(uvHi.y, v.uv.y)};
  }
  float sourceW = std::max(1e-3f, (uvHi.x - uvLo.x) * item.picture->width());
  float sourceH = std::max(1e-3f, (uvHi.y - uvLo.y) * item.picture->height());
  return std::max((hi.x - lo.x) * pxPerUnit / sourceW, (hi.y - lo.y) * pxPerUnit / sourceH);
}

// Needs six vertices in that order and reads three corners, treating the quad as a rectangle: the
// bottom edge gives width and angle, the left edge the height.
void SdlFrameRenderer::copyQuad(SDL_Texture* texture, const std::vector<DrawVertex>& quad, SDL_Color color,
                                const std::function<SDL_FPoint(Vec2)>& toPixels) {
  // The quad's triangles are (bl, br, tr) and (bl, tr, tl) (DrawList::AddQuad).
  const DrawVertex &bl = quad[0], &br = quad[1], &tl = quad[5];
  SDL_FPoint p0 = toPixels(bl.position), p1 = toPixels(br.position), p3 = toPixels(tl.position);
  float acrossX = p1.x - p0.x, acrossY = p1.y - p0.y, upX = p3.x - p0.x, upY = p3.y - p0.y;
  float w = std::hypot(acrossX, acrossY), h = std::hypot(upX, upY);
  // A quad without width or height has no usable direction and would show nothing.
  if (w < 1e-3f || h < 1e-3f) return;
  // Screen y grows downward, so an unmirrored quad turns clockwise from "across" to "up".
  bool mirrored = acrossX * upY - acrossY * upX > 0;
  float angle = std::atan2(acrossY, acrossX) * 180.0f / 3.14159265f;
  if (mirrored) angle += 180;  // drawn as its mirror image, turned half round
  int texW = 0, texH = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);
  float u0 = std::min(bl.uv.x, br.uv.x), u1 = std::max(bl.uv.x, br.uv.x);
  float v0 = std::min(bl.uv.y, tl.uv.y), v1 = std::max(bl.uv.y, tl.uv.y);
  // SDL copies whole texels, so the coordinates are rounded: u from 0.25 to 0.75 on a 128 wide
  // texture gives x 32 and width 64. A sliver still gets one texel.
  SDL_Rect source{static_cast<int>(std::lround(u0 * texW)), static_cast<int>(std::lround(v0 * texH)),
                  std::max(1, static_cast<int>(std::lround((u1 - u0) * texW))),
                  std::max(1, static_cast<int>(std::lround((v1 - v0) * texH)))};
  // SDL turns the copy around its target's centre, so the unrotated rectangle is placed on the
  // quad's centre, the midpoint of the diagonal from bottom right to top left.
  float centreX = (p1.x + p3.x) / 2, centreY = (p1.y + p3.y) / 2;
  SDL_FRect target{centreX - w / 2, centreY - h / 2, w, h};
  int flip = SDL_FLIP_NONE;
  if ((bl.uv.x > br.uv.x) != mirrored) flip |= SDL_FLIP_HORIZONTAL;
  if ((tl.uv.y > bl.uv.y) != mirrored) flip |= SDL_FLIP_VERTICAL;
  SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(texture, color.a);
  SDL_RenderCopyExF(renderer_, texture, &source, &target, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
  // The tint is state of the cached texture, which other items and later frames share, so it is
  // put back.
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
}

void SdlFrameRenderer::Finish() {
  // Reading a pixel back makes the GL driver finish every command before it.
  SDL_Rect one{0, 0, 1, 1};
  uint32_t pixel = 0;
  SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
}

Image SdlFrameRenderer::ReadPixels() { return readBack(width(), height(), "the frame"); }

// Reads whatever target is bound at the time, so RenderScaled calls it before switching back to
// the frame.
Image SdlFrameRenderer::readBack(int w, int h, const char* what) {
  std::vector<std::uint8_t> bytes(static_cast<size_t>(w) * h * 4);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, bytes.data(), w * 4) != 0)
    throw RenderError(std::string("cannot read ") + what + " back: " + SDL_GetError());
  return Image(w, h, std::move(bytes));
}

Image SdlFrameRenderer::RenderScaled(const Image& picture, int width, int height) {
  SDL_RendererInfo info;
  SDL_GetRendererInfo(renderer_, &info);
  // The tightest limit applies: a renderer that reports 2048 lowers it to 2048, while a reported 0
  // sets no limit.
  int limit = kMaxScaledSide;
  if (info.max_texture_width > 0) limit = std::min(limit, info.max_texture_width);
  if (info.max_texture_height > 0) limit = std::min(limit, info.max_texture_height);
  auto check = [limit](const char* what, int w, int h) {
    if (w < 1 || h < 1 || w > limit || h > limit)
      throw RenderError(std::string("cannot scale: the ") + what + " is " + std::to_string(w) + " x " +
                        std::to_string(h) + " pixels; each side must be from 1 to " + std::to_string(limit));
  };
  check("picture", picture.width(), picture.height());
  check("render target", width, height);

  using TexturePtr = std::unique_ptr<SDL_Texture, decltype(&SDL_DestroyTexture)>;
  // Both textures are temporary and freed on every way out, including the throws below.
  TexturePtr source(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, picture.width(),
                                      picture.height()),
                    SDL_DestroyTexture);
  TexturePtr target(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height),
                    SDL_DestroyTexture);
  if (!source || !target) throw RenderError(std::string("cannot make the render target: ") + SDL_GetError());
  SDL_UpdateTexture(source.get(), nullptr, picture.bytes().data(), picture.width() * 4);
  // No blending: the target takes the picture's own colours and alpha, not a mix with what was there.
  SDL_SetTextureBlendMode(source.get(), SDL_BLENDMODE_NONE);
  if (SDL_SetRenderTarget(renderer_, target.get()) != 0)
    throw RenderError(std::string("cannot draw into the render target: ") + SDL_GetError());
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, source.get(), nullptr, nullptr);
  Image scaled;
  try {
    scaled = readBack(width, height, "the render target");
  } catch (...) {
    // The target is reset on failure too; otherwise the next Draw would not go to the frame.
    SDL_SetRenderTarget(renderer_, nullptr);
    throw;
  }
  SDL_SetRenderTarget(renderer_, nullptr);
  return scaled;
}

void SdlFrameRenderer::Present() {
  // The surface renderer has no window. Headless OpenGL does have a hidden one, so it presents
  // there.
  if (window_) SDL_RenderPresent(renderer_);
}

Vec2 SdlFrameRenderer::referenceFromWindow(int x, int y) const {
  int w = 0, h = 0;
  // Mouse positions come in window units, which on a high-density display differ from output
  // pixels, so the viewport is computed from the window size here. At 540 × 960, a click at (270,
  // 480) becomes (540, 960) in the reference screen. Points on the bars are not clamped and fall
  // outside the reference range.
  SDL_GetWindowSize(window_, &w, &h);
  Viewport vp = viewportFor(std::max(1, w), std::max(1, h));
  return {(static_cast<float>(x) - vp.x) / vp.w * kReferenceWidth, (static_cast<float>(y) - vp.y) / vp.h * kReferenceHeight};
}

WindowEvents SdlFrameRenderer::PollEvents() {
  WindowEvents events;
  if (!windowed_) return events;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        events.quit = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) events.minimised = true;
        if (event.window.event == SDL_WINDOWEVENT_RESTORED) events.minimised = false;
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) events.focused = false;
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) events.focused = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
          events.pointer.push_back({event.type == SDL_MOUSEBUTTONDOWN ? WindowEvents::Pointer::Kind::Press
                                                                      : WindowEvents::Pointer::Kind::Release,
                                    referenceFromWindow(event.button.x, event.button.y)});
        break;
      case SDL_MOUSEMOTION:
        events.pointer.push_back({WindowEvents::Pointer::Kind::Move, referenceFromWindow(event.motion.x, event.motion.y)});
        break;
      case SDL_KEYDOWN:
        if (event.key.repeat == 0 || event.key.keysym.sym == SDLK_BACKSPACE) {
          if (event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0) ToggleFullscreen();
          events.keys.push_back(KeyName(event.key.keysym));
        }
        break;
      case SDL_KEYUP:
        events.keysUp.push_back(KeyName(event.key.keysym));
        // Shift may have gone up before the Tab it modified: the Tab's release ends either name.
        if (event.key.keysym.sym == SDLK_TAB) events.keysUp.push_back(event.key.keysym.mod & KMOD_SHIFT ? "tab" : "shift+tab");
        break;
      case SDL_TEXTINPUT:
        events.text.emplace_back(event.text.text);
        events.composition = "";  // the text committed ends the composition it came from
        break;
      case SDL_TEXTEDITING:
        events.composition = event.edit.text;
        break;
      default:
        break;
    }
  }
#ifdef __EMSCRIPTEN__
  TakePageTextEntry(events);
#endif
  return events;
}

void SdlFrameRenderer::ToggleFullscreen() {
  if (!windowed_) return;
  fullscreen_ = !fullscreen_;
  // The desktop kind of fullscreen keeps the display's mode; the next Draw finds the new output
  // size and letterboxes to it.
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlFrameRenderer::SetTextInput(bool on, [[maybe_unused]] const std::string& text) {
  if (!windowed_) return;
#ifdef __EMSCRIPTEN__
  // The page's text entry brings the phone's keyboard and the input methods; SDL's key-press text would
  // only add a second copy.
  OpenPageTextEntry(on, text);
#else
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
#endif
}

}  // namespace orchard
