/*
 * Splits a sprite path at the first '?' into a picture file and its options, and checks each
 * option as it is read. Split cuts the text at separators and Numbers turns an option's value into
 * a fixed count of finite floats; both leave defaults to SpritePath. Whether a rectangle fits its
 * picture is not decided here, as no picture is opened.
 */
#include "platform/render/sprite_path.hpp"

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace orchard {
namespace {

// Empty parts are kept, so callers can refuse them: "1,,2" gives "1", "" and "2", and an empty
// text gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::vector<float> Numbers(const std::string& path, const std::string& option, const std::string& text, size_t count) {
  std::vector<float> numbers;
  for (const std::string& part : Split(text, ',')) {
    char* end = nullptr;
    float value = std::strtof(part.c_str(), &end);
    // An empty part needs its own test because strtof leaves `end` on the terminator, as after a
    // full match. strtof also accepts "nan" and "inf", which isfinite turns away.
    if (part.empty() || *end != '\0' || !std::isfinite(value))
      throw std::invalid_argument("sprite \"" + path + "\": option " + option + ": \"" + part + "\" is not a number");
    numbers.push_back(value);
  }
  if (numbers.size() != count)
    throw std::invalid_argument("sprite \"" + path + "\": option " + option + " takes " + std::to_string(count) +
                                " numbers separated by ','");
  return numbers;
}

}  // namespace

SpritePath ParseSpritePath(const std::string& path) {
  SpritePath parsed;
  size_t query = path.find('?');
  // Without a '?', `query` is npos and substr takes the whole path.
  parsed.file = path.substr(0, query);
  if (parsed.file.empty()) throw std::invalid_argument("sprite \"" + path + "\": no picture file");
  if (query == std::string::npos) return parsed;
  // A repeated option overwrites the earlier one. A trailing '?' or '&' yields an option with an
  // empty name, which is refused as unknown.
  for (const std::string& option : Split(path.substr(query + 1), '&')) {
    size_t equals = option.find('=');
    std::string name = option.substr(0, equals);
    // An option without '=' gets an empty value, which Numbers then refuses.
    std::string value = equals == std::string::npos ? "" : option.substr(equals + 1);
    if (name == "rect") {
      std::vector<float> n = Numbers(path, name, value, 4);
      for (float v : n)
        if (v != std::floor(v)) throw std::invalid_argument("sprite \"" + path + "\": rect takes whole pixels");
      parsed.rect = LowerLeftRect{static_cast<int>(n[0]), static_cast<int>(n[1]), static_cast<int>(n[2]),
                                  static_cast<int>(n[3])};
    } else if (name == "pivot") {
      std::vector<float> n = Numbers(path, name, value, 2);
      parsed.pivot = {n[0], n[1]};
    } else if (name == "ppu") {
      float ppu = Numbers(path, name, value, 1)[0];
      if (ppu <= 0) throw std::invalid_argument("sprite \"" + path + "\": ppu must be above 0");
      parsed.pixelsPerUnit = ppu;
    } else {
      throw std::invalid_argument("sprite \"" + path + "\": unknown option \"" + name + "\" (rect, pivot, ppu)");
    }
  }
  return parsed;
}

}  // namespace orchard
