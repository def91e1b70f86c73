/*
 * Picks the UI's font by trying sources in a fixed order and checking that each candidate file
 * exists before returning it. Where fontconfig is not built in, its step yields nothing and the
 * search moves on to the fixed path.
 */
#include "platform/ui/font_locator.hpp"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <memory>
#include <string>

namespace orchard {
namespace {

#ifdef __EMSCRIPTEN__
// The browser has no fontconfig: its page names the font its build ships (ORCHARD_FONT).
std::optional<FontFile> AskFontconfig() { return std::nullopt; }
#else
std::optional<FontFile> AskFontconfig() {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return std::nullopt;
  // Declared before the pattern holders, so the configuration is destroyed after the patterns, on
  // every return path.
  std::unique_ptr<FcConfig, void (*)(FcConfig*)> configHolder(config, FcConfigDestroy);
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("WenQuanYi Micro Hei:lang=zh-cn"));
  if (!pattern) return std::nullopt;
  std::unique_ptr<FcPattern, void (*)(FcPattern*)> patternHolder(pattern, FcPatternDestroy);
  // Both substitutions must run before FcFontMatch, which expects a completed pattern.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  if (!match) return std::nullopt;
  std::unique_ptr<FcPattern, void (*)(FcPattern*)> matchHolder(match, FcPatternDestroy);
  FcChar8* file = nullptr;
  int face = 0;
  if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
  // The result is not checked: without an index, face stays 0.
  FcPatternGetInteger(match, FC_INDEX, 0, &face);
  // Copies the path, because `file` points into the match, which is freed on return.
  FontFile found{reinterpret_cast<const char*>(file), face};
  if (!std::filesystem::exists(found.path)) return std::nullopt;
  return found;
}
#endif

}  // namespace

FontFile LocateFont(const std::optional<std::filesystem::path>& setting) {
  if (setting) {
    // A wrong setting throws rather than falling through to another font.
    if (!std::filesystem::exists(*setting))
      throw std::runtime_error("the font file set for the UI, " + setting->string() + ", does not exist");
    return {*setting, 0};
  }
  if (std::optional<FontFile> found = AskFontconfig()) return *found;
  const std::filesystem::path fallback = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  if (std::filesystem::exists(fallback)) return {fallback, 0};
  throw std::runtime_error("no font for the UI: fontconfig found none and " + fallback.string() +
                           " is missing (install fonts-wqy-microhei)");
}

}  // namespace orchard
