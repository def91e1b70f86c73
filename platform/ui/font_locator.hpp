#pragma once
// Which font file the UI uses: the one a setting names (when given), else what fontconfig offers for
// Chinese text ("WenQuanYi Micro Hei" first), else /usr/share/fonts/truetype/wqy/wqy-microhei.ttc.

#include <filesystem>
#include <optional>
#include <stdexcept>

namespace orchard {

struct FontFile {
  std::filesystem::path path;
  int face = 0;  // the face inside a collection (.ttc)
};

// Throws std::runtime_error when a file named by the setting does not exist, or when neither fontconfig nor
// the fixed path gives an existing file.
FontFile LocateFont(const std::optional<std::filesystem::path>& setting);

}  // namespace orchard
