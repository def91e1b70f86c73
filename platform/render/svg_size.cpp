/*
 * Finds the pixel size of an SVG by scanning the text of its <svg> tag, without a full XML parse.
 * Attribute pulls out a quoted value and PixelLength accepts it only as a positive plain or "px"
 * length. ReadSvgSize tries width and height first and fills what is still missing from the
 * viewBox.
 */
#include "platform/render/svg_size.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include "platform/image/image.hpp"

namespace orchard {
namespace {

// The value of attribute `name` inside the tag text, or nothing.
std::optional<std::string> Attribute(std::string_view tag, std::string_view name) {
  for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    // The name must follow whitespace, so a search for "width" skips the one inside "stroke-width"
    // and goes on to the next match.
    bool startsWord = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
    size_t next = at + name.size();
    while (next < tag.size() && std::isspace(static_cast<unsigned char>(tag[next]))) ++next;
    if (!startsWord || next >= tag.size() || tag[next] != '=') continue;
    ++next;
    while (next < tag.size() && std::isspace(static_cast<unsigned char>(tag[next]))) ++next;
    if (next >= tag.size() || (tag[next] != '"' && tag[next] != '\'')) continue;
    // The value ends at the same kind of quote that opened it, so the other kind may appear
    // inside.
    size_t close = tag.find(tag[next], next + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return std::string(tag.substr(next + 1, close - next - 1));
  }
  return std::nullopt;
}

// A length in user units; percentages and other units say nothing about the pixel size.
std::optional<double> PixelLength(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  char* end = nullptr;
  double value = std::strtod(text->c_str(), &end);
  std::string_view unit(end);
  // strtod stops at the unit: "64px" leaves "px" and passes, while "100%" leaves "%" and gives
  // nothing. `end` still at the start means no number was read.
  if (end == text->c_str() || !(unit.empty() || unit == "px") || !std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

}  // namespace

SvgSize ReadSvgSize(std::string_view text, std::string_view source) {
  size_t open = text.find("<svg");
  // If there is no "<svg", `close` becomes npos as well, so one test covers both failures.
  size_t close = open == std::string_view::npos ? open : text.find('>', open);
  if (close == std::string_view::npos) throw ImageError("SVG \"" + std::string(source) + "\": no <svg> element");
  std::string_view tag = text.substr(open, close - open);
  std::optional<double> width = PixelLength(Attribute(tag, "width"));
  std::optional<double> height = PixelLength(Attribute(tag, "height"));
  if (!width || !height) {
    // With width and height both "100%", a viewBox of "0 0 64 32" gives 64 × 32.
    if (auto viewBox = Attribute(tag, "viewBox")) {
      std::istringstream numbers(*viewBox);
      double x = 0, y = 0, w = 0, h = 0;
      char comma = 0;
      numbers >> x;
      // >> skips whitespace but not commas, so a comma after a number is consumed here; "0 0 64
      // 32" and "0,0,64,32" both read.
      if (numbers.peek() == ',') numbers >> comma;
      numbers >> y;
      if (numbers.peek() == ',') numbers >> comma;
      numbers >> w;
      if (numbers.peek() == ',') numbers >> comma;
      numbers >> h;
      // A missing or malformed number leaves the stream failed, and the whole viewBox is then
      // ignored.
      if (numbers && w > 0 && h > 0) {
        width = width.value_or(w);
        height = height.value_or(h);
      }
    }
  }
  if (!width || !height)
    throw ImageError("SVG \"" + std::string(source) + "\": the <svg> element gives no width and height nor a viewBox");
  return {static_cast<int>(std::lround(*width)), static_cast<int>(std::lround(*height))};
}

}  // namespace orchard
