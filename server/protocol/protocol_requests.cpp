/*
 * Turns raw request bodies into typed, range-checked values. The form parsers split the body into
 * fields, then fetch and check them one by one, so the first bad field decides the error the
 * client sees. Numbers go through ParseDecimal and device ids through ValidateDevice, which keeps
 * the rules equal across requests. An upload has no device field: its device id is taken from the
 * file name of the multipart part.
 */
#include "server/protocol/protocol_requests.hpp"

#include <algorithm>
#include <limits>

#include "server/protocol/form_parser.hpp"
#include "server/protocol/multipart_parser.hpp"
#include "server/protocol/name_cleaner.hpp"
#include "server/protocol/request_error.hpp"

namespace orchard::server {
namespace {

// Held as 64 bits to match the bounds ParseDecimal takes.
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// Spelled out as ASCII ranges so that the locale has no say. Neither "/" nor "\" is in the set, so
// an id cannot contain a path separator.
bool IsDeviceCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '-';
}

}  // namespace

bool IsDeviceId(std::string_view text) {
  return !text.empty() && text.size() <= kMaxDeviceLength &&
         std::all_of(text.begin(), text.end(), IsDeviceCharacter);
}

// Applies the same rule as IsDeviceId but in two steps, so the error can tell a wrong length from
// a wrong character. A change to the rule must be made in both.
void ValidateDevice(std::string_view device, std::string_view where) {
  if (device.empty() || device.size() > kMaxDeviceLength) {
    throw BadRequest(std::string(where) + ": device id must be 1 to 128 characters long");
  }
  for (char c : device) {
    if (!IsDeviceCharacter(c)) throw BadRequest(std::string(where) + ": device id may hold only A-Z a-z 0-9 . _ -");
  }
}

// Accumulates in 64 bits and narrows only after the range check, so `low` and `high` must
// themselves fit in 32 bits.
std::int32_t ParseDecimal(std::string_view text, std::string_view field, std::int64_t low, std::int64_t high) {
  const std::string prefix = "field \"" + std::string(field) + "\": ";
  std::size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) at = 1;
  // The first test catches both an empty text and a lone "-". Ten digits reach at most
  // 9,999,999,999, far from overflowing 64 bits; leading zeros count, so "00000000001" is refused.
  if (at == text.size() || text.size() - at > 10) throw BadRequest(prefix + "not a decimal number");
  std::int64_t value = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') throw BadRequest(prefix + "not a decimal number");
    value = value * 10 + (text[at] - '0');
  }
  if (negative) value = -value;
  if (value < low || value > high) {
    throw BadRequest(prefix + "out of range " + std::to_string(low) + " to " + std::to_string(high));
  }
  return static_cast<std::int32_t>(value);
}

ScorePost ParsePostScore(std::string_view body, const ProtocolLimits& limits) {
  const std::vector<FormField> form = ParseForm(body);
  ScorePost post;
  post.device = RequireField(form, "idDevice");
  ValidateDevice(post.device, "field \"idDevice\"");
  post.name = CleanName(RequireField(form, "name"));
  post.score = ParseDecimal(RequireField(form, "score"), "score", 0, limits.maxScore);
  post.weapon = ParseDecimal(RequireField(form, "weapon"), "weapon", 0, limits.maxWeapon);
  // 0 or less means the own photo; above the built-in count would stop every client at that row.
  const std::int32_t avatar = ParseDecimal(RequireField(form, "indexAvatar"), "indexAvatar",
                                           std::numeric_limits<std::int32_t>::min(), limits.builtInAvatars);
  // Every negative number becomes 0, so -5 and 0 are stored alike and the result lies in 0 to
  // builtInAvatars.
  post.avatar = avatar < 0 ? 0 : avatar;
  return post;
}

std::string ParseGetMyScore(std::string_view body) {
  const std::vector<FormField> form = ParseForm(body);
  std::string device = RequireField(form, "idDevice");
  ValidateDevice(device, "field \"idDevice\"");
  return device;
}

BandQuery ParseGetScore(std::string_view body, const ProtocolLimits& limits) {
  const std::vector<FormField> form = ParseForm(body);
  BandQuery query;
  // The upper bound is the 32-bit maximum, not listCap, so that a large request is cut rather than
  // refused: with a cap of 100, 5000 becomes 100. A limit of 0 passes and makes the query empty.
  const std::int32_t limit = ParseDecimal(RequireField(form, "limit"), "limit", 0, kInt32Max);
  query.limit = limit > limits.listCap ? limits.listCap : limit;
  if (const std::string* min = OptionalField(form, "minScore")) query.minScore = ParseDecimal(*min, "minScore", 0, kInt32Max);
  // When the field is absent, maxScore stays unset and the band has no upper end; an absent
  // minScore leaves 0.
  if (const std::string* max = OptionalField(form, "maxScore")) query.maxScore = ParseDecimal(*max, "maxScore", 0, kInt32Max);
  return query;
}

PhotoUpload ParseUpAvatar(std::string_view contentType, std::string_view body) {
  const MultipartFile file = ParseSingleFilePart(contentType, body);
  if (file.fieldName != "fileUpload") {
    throw BadRequest("upload: the file part must be named \"fileUpload\", not \"" + file.fieldName + "\"");
  }
  constexpr std::string_view kSuffix = ".jpg";
  const std::string& name = file.fileName;
  // The length test refuses a bare ".jpg", which would leave no device id, and keeps the
  // subtraction from wrapping below zero. The comparison is case-sensitive, so "a.JPG" is refused.
  if (name.size() <= kSuffix.size() || name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) {
    throw BadRequest("upload: file name must be <idDevice>.jpg");
  }
  PhotoUpload upload{name.substr(0, name.size() - kSuffix.size()), file.content};
  ValidateDevice(upload.device, "upload file name");  // a path ("a/b.jpg") fails here: refused, not stripped
  return upload;
}

}  // namespace orchard::server
