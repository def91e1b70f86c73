/*
 * Gives the device a stable identifier: an override is returned at once, else the kept file is
 * read and checked, else a new one is drawn and written back. Generated and kept text share one
 * alphabet, so what is made here passes ParseDeviceId on the next run. Trouble with the file ends
 * in the log, but a failure of getrandom reaches the caller.
 */
#include "platform/device/device_id.hpp"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/device/atomic_file.hpp"
#include "platform/device/data_directory.hpp"

namespace orchard {
namespace {

// Exactly 64 characters, so the low six bits of a random byte pick one with no bias.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";
// The mask in MakeRandomDeviceId yields 0 to 63, so a shorter alphabet would be indexed past its
// end and a longer one never fully used.
static_assert(kAlphabet.size() == 64);

bool IsAllowedCharacter(char c) { return kAlphabet.find(c) != std::string_view::npos; }

void FillWithEntropy(std::array<unsigned char, kGeneratedDeviceIdLength>& bytes) {
  std::size_t filled = 0;
  // getrandom may return fewer bytes than asked for, so the loop goes on from the offset reached.
  while (filled < bytes.size()) {
    const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "getrandom for the device identifier");
    }
    filled += static_cast<std::size_t>(got);
  }
}

// The file's content, or nullopt when it cannot be read at all.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return std::nullopt;
  std::ostringstream content;
  content << stream.rdbuf();
  // An empty file sets failbit on `content`, not badbit on `stream`, so it comes back as an empty
  // string and is then refused as corrupt.
  if (stream.bad()) return std::nullopt;
  return content.str();
}

}  // namespace

std::string MakeRandomDeviceId() {
  std::array<unsigned char, kGeneratedDeviceIdLength> bytes{};
  FillWithEntropy(bytes);
  std::string id;
  id.reserve(bytes.size());
  // Each character matches exactly four of the 256 byte values. Byte 200, for example, gives 200 &
  // 63 = 8, which is 'I'.
  for (unsigned char byte : bytes) id.push_back(kAlphabet[byte & 63u]);
  return id;
}

std::string ParseDeviceId(std::string_view text, std::string_view where) {
  if (text.empty() || text.size() > kMaxDeviceIdLength) {
    throw std::invalid_argument(std::string(where) + ": device identifier " + Quoted(text) + " must have 1 to " +
                                std::to_string(kMaxDeviceIdLength) + " characters");
  }
  if (!std::all_of(text.begin(), text.end(), IsAllowedCharacter)) {
    throw std::invalid_argument(std::string(where) + ": device identifier " + Quoted(text) +
                                " may hold only the characters A-Z a-z 0-9 _ -");
  }
  return std::string(text);
}

std::string LoadOrCreateDeviceId(const std::filesystem::path& dataDirectory, const std::optional<std::string>& override,
                                 const LogSink& log) {
  if (override) return *override;
  const std::filesystem::path file = dataDirectory / kDeviceIdFileName;
  std::error_code existsError;
  // With the error_code form a failed check gives false instead of throwing, and the file is then
  // treated as missing.
  const bool exists = std::filesystem::exists(file, existsError);
  if (exists) {
    if (const auto content = ReadWholeFile(file)) {
      // A trailing newline is tolerated, so a file edited by hand still reads.
      std::string_view text = *content;
      // Only one newline is dropped: "abc\n\n" becomes "abc\n", which ParseDeviceId refuses.
      if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
      try {
        return ParseDeviceId(text, file.string());
      } catch (const std::invalid_argument& error) {
        log(std::string("device identifier file is corrupt, making a new identifier: ") + error.what());
      }
    } else {
      log("device identifier file " + Quoted(file.string()) + " cannot be read, making a new identifier");
    }
  }
  const std::string id = MakeRandomDeviceId();
  try {
    // The directory has to exist before the file can be written into it. If either step throws,
    // `id` is still returned below.
    EnsureDirectory(dataDirectory);
    WriteFileAtomically(file, id + "\n");
  } catch (const std::runtime_error& error) {
    log(std::string("device identifier is kept for this run only: ") + error.what());
  }
  return id;
}

}  // namespace orchard
