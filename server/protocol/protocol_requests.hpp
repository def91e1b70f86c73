// Validation of the game's requests into typed values: the only place that reads request fields.
// Every function throws RequestError (400) naming the field that failed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/protocol/protocol_limits.hpp"
#include "server/store/score_store.hpp"

namespace orchard::server {

inline constexpr std::size_t kMaxDeviceLength = 128;

// A "GetScore.php" band: scores in [minScore, maxScore), best first, at most `limit` (already clamped).
struct BandQuery {
  std::int32_t limit = 0;
  std::int32_t minScore = 0;
  std::optional<std::int32_t> maxScore;

  // True when no record can match ("limit" 0, or an empty band): the answer is "null" without a lookup.
  bool IsEmpty() const { return limit == 0 || (maxScore && *maxScore <= minScore); }
  bool operator==(const BandQuery&) const = default;
};

// A validated "UpAvatar.php" upload: the device and the JPEG bytes as sent (not yet checked as a picture).
struct PhotoUpload {
  std::string device;
  std::string jpeg;
};

// True for a valid device id: 1-128 characters of [A-Za-z0-9._-].
bool IsDeviceId(std::string_view text);
// Checks a device id as IsDeviceId does. `where` names it in the error.
void ValidateDevice(std::string_view device, std::string_view where);

// Parses a plain ASCII decimal ("-" allowed, no "+", no blanks) that lies in [low, high].
std::int32_t ParseDecimal(std::string_view text, std::string_view field, std::int64_t low, std::int64_t high);

ScorePost ParsePostScore(std::string_view body, const ProtocolLimits& limits);
std::string ParseGetMyScore(std::string_view body);
BandQuery ParseGetScore(std::string_view body, const ProtocolLimits& limits);
// `contentType` is the request's Content-Type header (it carries the multipart boundary).
PhotoUpload ParseUpAvatar(std::string_view contentType, std::string_view body);

}  // namespace orchard::server
