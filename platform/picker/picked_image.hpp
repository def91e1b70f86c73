#pragma once
// Turning a file the player chose into the avatar picture: read (at most kMaxPickedFileBytes), decoded
// (PNG or JPEG, at most kMaxPickedSide pixels a side), cut to its centred square when asked (the phone's 1:1
// crop), and written as PNG to
// `target` atomically. A bad, missing or huge file throws PickedImageError with a message for the player
// and the log, and leaves `target` as it was.

#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include "platform/image/image.hpp"

namespace orchard {

inline constexpr std::uintmax_t kMaxPickedFileBytes = 32u * 1024 * 1024;
inline constexpr int kMaxPickedSide = 8192;
inline constexpr int kMaxKeptSide = 1024;
inline constexpr const char* kPickedAvatarFileName = "picked-avatar.png";

class PickedImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws PickedImageError (the file is too large) when `size` bytes are more than kMaxPickedFileBytes;
// choosers that copy a file before the picker reads it ask this first.
void CheckPickedFileSize(const std::filesystem::path& chosen, std::uintmax_t size);

// Returns the square picture as written.
Image WritePickedImage(const std::filesystem::path& chosen, const std::filesystem::path& target, bool square);

}  // namespace orchard
