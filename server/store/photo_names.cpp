/*
 * Derives the public photo names from device ids with a keyed hash, keeps the key in a file, and
 * makes entity tags from photo bytes. ReadOrCreateSecret reads the file or has a new secret
 * written, and PhotoNamer hashes with that text. The secret must outlive the process: with another
 * one every device gets another name, and whatever was stored under the old names no longer
 * matches.
 */
#include "server/store/photo_names.hpp"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace orchard::server {

std::string Hex(const unsigned char* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    // High half first: the byte 0x3f gives "3f".
    out.push_back(kDigits[bytes[i] >> 4]);
    out.push_back(kDigits[bytes[i] & 15]);
  }
  return out;
}

namespace {

constexpr std::size_t kSecretBytes = 32;

std::string MakeSecretFile(const std::filesystem::path& file) {
  const std::string secret = NewSecret();
  // O_EXCL: two servers starting at once must not each write a different secret.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) throw std::runtime_error("secret file " + file.string() + ": cannot create it");
  // The secret is flushed to disk before it is returned, so no name is made from a secret that a
  // crash could still lose.
  const bool written = ::write(fd, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size()) &&
                       ::fsync(fd) == 0;
  ::close(fd);
  if (!written) throw std::runtime_error("secret file " + file.string() + ": cannot write it");
  return secret;
}

}  // namespace

std::string NewSecret() {
  unsigned char random[kSecretBytes];
  if (RAND_bytes(random, sizeof random) != 1) throw std::runtime_error("secret: no random source");
  return Hex(random, sizeof random);
}

std::optional<std::string> ReadSecret(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    // Only a missing file may lead to a new secret; one that exists but cannot be opened is an
    // error.
    if (!std::filesystem::exists(file)) return std::nullopt;
    throw std::runtime_error("secret file " + file.string() + ": cannot read it");
  }
  // Line ends after the secret are dropped below, so a file saved by an editor gives the same key.
  // The length is checked after that.
  std::string secret((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
  if (secret.size() < 16) throw std::runtime_error("secret file " + file.string() + " is too short");
  return secret;
}

std::string ReadOrCreateSecret(const std::filesystem::path& file) {
  std::optional<std::string> secret = ReadSecret(file);
  return secret ? *std::move(secret) : MakeSecretFile(file);
}

std::string PhotoNamer::NameFor(std::string_view device) const {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
       reinterpret_cast<const unsigned char*>(device.data()), device.size(), digest, &length);
  // Appended rather than "p" + Hex(...): g++ 12 at -O3 warns falsely (-Wrestrict) on that form.
  std::string name = "p";
  // Half of the 32-byte digest: 16 bytes give 32 digits, 33 characters with the "p", which is
  // kPhotoNameLength.
  name += Hex(digest, 16);
  return name;
}

bool PhotoNamer::IsPhotoName(std::string_view text) {
  // The length is tested first, so text[0] is never read from an empty view.
  if (text.size() != kPhotoNameLength || text[0] != 'p') return false;
  for (char c : text.substr(1)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string EntityTag(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  // The quotes belong to the tag, so it is 34 characters long: 32 digits from the digest's first
  // 16 bytes, and two quotes.
  std::string tag = "\"";
  tag += Hex(digest, 16);
  tag += '"';
  return tag;
}

}  // namespace orchard::server
