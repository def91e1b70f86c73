/*
 * Turns picture files and sprite asset paths into sprites. The loader parses a path, finds or
 * makes the picture it names, and builds a sprite whose rectangle is checked against that picture.
 * An SVG gives up only its size at load; its drawing is parsed on the first StartRaster and kept,
 * while other files are decoded at once.
 */
#include "platform/render/sprite.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/core/assets.hpp"
#include "platform/image/image_codec.hpp"
#include "platform/render/sprite_path.hpp"
#include "platform/render/svg_size.hpp"

namespace orchard {
namespace {

uint64_t NextPictureId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

// Lower-cased first, so "A.SVG" counts too. The lambda takes unsigned char because std::tolower is
// undefined for negative values.
bool IsSvg(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
  return extension == ".svg";
}

}  // namespace

SpritePicture::SpritePicture(std::string name, int width, int height)
    : name_(std::move(name)), width_(width), height_(height), id_(NextPictureId()) {}

std::shared_ptr<SpritePicture> SpritePicture::FromFile(const std::filesystem::path& file) {
  if (!IsSvg(file)) return FromImage(LoadPictureFile(file), file.string());
  std::ifstream stream(file, std::ios::binary);
  if (!stream) throw ImageError("SVG \"" + file.string() + "\" cannot be opened");
  std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  SvgSize size = ReadSvgSize(text, file.string());
  std::shared_ptr<SpritePicture> picture(new SpritePicture(file.string(), size.width, size.height));
  // A non-empty file_ is what makes isVector() true; without it Pixels would return the empty
  // raster_.
  picture->file_ = file;
  return picture;
}

std::shared_ptr<SpritePicture> SpritePicture::FromImage(Image image, std::string name) {
  if (image.empty()) throw ImageError("picture \"" + name + "\" is empty");
  std::shared_ptr<SpritePicture> picture(new SpritePicture(std::move(name), image.width(), image.height()));
  picture->raster_ = std::move(image);
  return picture;
}

Image SpritePicture::Pixels(float scale) const {
  if (!isVector()) return raster_;
  return StartRaster(scale)->Finish();
}

std::unique_ptr<SvgRaster> SpritePicture::StartRaster(float scale) const {
  if (!isVector()) throw std::logic_error("picture \"" + name_ + "\" is decoded already: it has no drawing to rasterise");
  if (!drawing_) drawing_ = SvgDrawing::Load(file_);
  // Rounded to the nearest pixel but never below 1: a width of 100 gives 33 at scale 0.33, and at
  // 0.001 rounds to 0 and is raised to 1.
  int width = std::max(1, static_cast<int>(std::lround(width_ * scale)));
  int height = std::max(1, static_cast<int>(std::lround(height_ * scale)));
  return std::make_unique<SvgRaster>(drawing_, width, height);
}

Sprite::Sprite(std::string name, std::shared_ptr<const SpritePicture> picture, LowerLeftRect rect, Pivot pivot,
               float pixelsPerUnit)
    : name_(std::move(name)), picture_(std::move(picture)), rect_(rect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit) {
  if (!picture_) throw ImageError("sprite \"" + name_ + "\" has no picture");
  // Written as a negation so that NaN is refused as well.
  if (!(pixelsPerUnit_ > 0)) throw ImageError("sprite \"" + name_ + "\": pixels per unit must be above 0");
  pixels_ = MakeSpriteFrame(rect_, pivot_, picture_->width(), picture_->height()).pixels;
}

std::shared_ptr<Sprite> Sprite::Whole(std::shared_ptr<const SpritePicture> picture, float pixelsPerUnit) {
  // Size and name are read before the call below moves the picture away.
  LowerLeftRect rect{0, 0, picture->width(), picture->height()};
  std::string name = picture->name();
  return std::make_shared<Sprite>(std::move(name), std::move(picture), rect, Pivot{}, pixelsPerUnit);
}

void RegisterSpriteLoader(AssetLibrary& assets) {
  // Sprites of one picture share it, so the renderer makes one texture for all of them.
  auto pictures = std::make_shared<std::map<std::string, std::weak_ptr<SpritePicture>>>();
  // The library is captured by reference and must outlive this loader; the map lives as long as
  // the loader does.
  assets.addLoader<Sprite>([&assets, pictures](const AssetSource& source) {
    SpritePath parsed = ParseSpritePath(source.path);
    // Weak entries don't keep pictures alive: once the last holder lets go, lock() gives null and
    // the file is read again, under a new id.
    std::shared_ptr<SpritePicture> picture = (*pictures)[parsed.file].lock();
    if (!picture) {
      picture = SpritePicture::FromFile(assets.Resolve(parsed.file));
      (*pictures)[parsed.file] = picture;
    }
    LowerLeftRect rect = parsed.rect.value_or(LowerLeftRect{0, 0, picture->width(), picture->height()});
    return std::make_shared<Sprite>(source.path, picture, rect, parsed.pivot, parsed.pixelsPerUnit);
  });
}

}  // namespace orchard
