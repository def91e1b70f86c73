#pragma once
// The device identifier: the player's key on the score server and the base name of the uploaded photo.
//
// It is made once from the kernel's entropy source (32 characters of [A-Za-z0-9_-]) and kept in the data directory
// as the file "device-id"; an override (--device-id) wins and is never written to disk.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/device/log_sink.hpp"

namespace orchard {

inline constexpr std::size_t kGeneratedDeviceIdLength = 32;
inline constexpr std::size_t kMaxDeviceIdLength = 64;
inline constexpr const char* kDeviceIdFileName = "device-id";

// A fresh identifier of kGeneratedDeviceIdLength characters, each of the 64 allowed ones equally likely.
// Throws std::system_error when the kernel gives no random bytes.
std::string MakeRandomDeviceId();

// Checks an identifier that came from outside (the file or --device-id): 1 to kMaxDeviceIdLength characters of
// [A-Za-z0-9_-]. Returns it unchanged, or throws std::invalid_argument naming `where` and the text. The alphabet
// keeps the identifier safe inside URLs and server-side file names.
std::string ParseDeviceId(std::string_view text, std::string_view where);

// The identifier of this device: `override` when given (already parsed), else the one kept in
// `dataDirectory`/device-id. A missing, empty or corrupt file is replaced by a fresh identifier (written
// atomically) and the replacement is logged; when the file cannot be written, the fresh identifier serves this
// run only and the log says so. Never throws for file trouble.
std::string LoadOrCreateDeviceId(const std::filesystem::path& dataDirectory, const std::optional<std::string>& override,
                                 const LogSink& log);

}  // namespace orchard
