/*
 * Formats refused devices as a text table, with header and rows going through the same line
 * function so that the columns match. Rows keep the order of the list passed in.
 */
#include "server/ops/refused_posts.hpp"

#include <cstdio>
#include <ctime>

namespace orchard::server {
namespace {

// Uses gmtime_r, so the server's time zone plays no part: 0 gives "1970-01-01T00:00:00Z".
std::string UtcTime(std::int64_t unixSeconds) {
  const std::time_t time = static_cast<std::time_t>(unixSeconds);
  std::tm utc{};
  gmtime_r(&time, &utc);
  char buffer[32];
  return std::string(buffer, std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &utc));
}

// The widths are minimums, so longer text shifts its row rather than being cut. The device comes
// last and unpadded, so its length moves no other column.
std::string Line(const std::string& photo, const std::string& accepted, const std::string& refused,
                 const std::string& count, const std::string& at, const std::string& device) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%-34s %9s %9s %7s  %-21s %s\n", photo.c_str(), accepted.c_str(),
                refused.c_str(), count.c_str(), at.c_str(), device.c_str());
  return buffer;
}

}  // namespace

std::string FormatRefusedPosts(const std::vector<RefusedDevice>& refused, const PhotoNamer& namer) {
  if (refused.empty()) return "no refused posts\n";
  std::string text = Line("photo name", "accepted", "refused", "count", "last refused", "device");
  for (const RefusedDevice& device : refused) {
    text += Line(namer.NameFor(device.device), device.acceptedLevel ? std::to_string(*device.acceptedLevel) : "-",
                 std::to_string(device.refusedLevel), std::to_string(device.refusedCount),
                 UtcTime(device.lastRefusedAtUnix), device.device);
  }
  return text;
}

}  // namespace orchard::server
