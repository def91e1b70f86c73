// Public names for players' photos, so the board never shows a device id, and entity tags for photo bytes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orchard::server {

// The file in an embedded store's data directory that holds its photo-name secret.
inline constexpr std::string_view kPhotoNameSecretFile = "photo-name-secret";

// The length of every photo name.
inline constexpr std::size_t kPhotoNameLength = 33;

class PhotoNamer {
 public:
  explicit PhotoNamer(std::string secret) : secret_(std::move(secret)) {}

  // "p" followed by 32 lower-case hex digits of HMAC-SHA-256(secret, device): stable for a device and a
  // secret, and not to be turned back into the device id without the secret.
  std::string NameFor(std::string_view device) const;
  // True for text of the form NameFor gives ("p" and 32 lower-case hex digits). A device id of that form
  // could only have been chosen to look like one.
  static bool IsPhotoName(std::string_view text);

 private:
  std::string secret_;
};

// A new random secret: 64 hex digits.
std::string NewSecret();

// The secret kept in `file`, or nothing when the file does not exist. Throws std::runtime_error naming the
// file when it cannot be read or is shorter than 16 characters.
std::optional<std::string> ReadSecret(const std::filesystem::path& file);

// The secret kept in `file`, or a new random one (64 hex digits) written there with mode 0600 when the
// file does not exist. Throws std::runtime_error naming the file when it cannot be read or made, or is
// shorter than 16 characters.
std::string ReadOrCreateSecret(const std::filesystem::path& file);

// Lower-case hex digits of `count` bytes.
std::string Hex(const unsigned char* bytes, std::size_t count);

// A strong entity tag for `bytes`: a quoted hex digest of their SHA-256.
std::string EntityTag(std::string_view bytes);

}  // namespace orchard::server
