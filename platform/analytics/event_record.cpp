/*
 * Turns event records into JSON and back, and makes the request body and the time text. Writing
 * checks nothing, while EventFromJson throws at the first field that breaks a rule, so a record it
 * returns has passed all of its checks. Keys it does not know are ignored. IsEventTimeText accepts
 * the fixed-width form that EventTimeText writes, so the two must change together.
 */
#include "platform/analytics/event_record.hpp"

#include <cstdio>
#include <ctime>

namespace orchard {
namespace {

bool IsLowerHex(const std::string& text) {
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// An empty optional becomes an explicit null, so its key still appears in the line.
nlohmann::ordered_json Nullable(const auto& value) {
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

std::string TextField(const nlohmann::json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || !it->is_string()) throw EventRecordError(std::string("event field \"") + key + "\": not a text");
  return it->get<std::string>();
}

// A missing key and a null both mean no value. A number written with a fraction, even 3.0, is not
// an integer to the parser and is rejected.
std::optional<std::int32_t> OptionalInt(const nlohmann::json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || it->is_null()) return std::nullopt;
  if (!it->is_number_integer()) throw EventRecordError(std::string("event field \"") + key + "\": not a whole number");
  // Read as 64 bits so that the range is tested before narrowing: 2147483648 is rejected here,
  // where a direct 32-bit read would wrap to a negative number.
  const auto value = it->get<std::int64_t>();
  if (value < INT32_MIN || value > INT32_MAX) throw EventRecordError(std::string("event field \"") + key + "\": out of range");
  return static_cast<std::int32_t>(value);
}

}  // namespace

// ordered_json keeps the keys in the order given here; the plain json type would sort them by
// name.
nlohmann::ordered_json EventJson(const EventRecord& event) {
  return nlohmann::ordered_json{{"id", event.id},         {"time", event.time},           {"kind", event.kind},
                        {"name", event.name},     {"status", Nullable(event.status)}, {"score", Nullable(event.score)},
                        {"level", Nullable(event.level)}};
}

EventRecord EventFromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw EventRecordError("an event is not a JSON object");
  EventRecord event;
  event.id = TextField(json, "id");
  // The length needs its own test, because IsLowerHex is true for an empty text.
  if (event.id.size() != 32 || !IsLowerHex(event.id)) throw EventRecordError("event field \"id\": not 32 hex digits");
  event.time = TextField(json, "time");
  if (!IsEventTimeText(event.time)) throw EventRecordError("event field \"time\": not YYYY-MM-DDTHH:MM:SS.mmmZ");
  event.kind = TextField(json, "kind");
  event.name = TextField(json, "name");
  if (event.name.empty() || event.name.size() > 64) throw EventRecordError("event field \"name\": empty or too long");
  for (char c : event.name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
      throw EventRecordError("event field \"name\": only a-z, 0-9 and _");
  const auto status = json.find("status");
  if (status != json.end() && !status->is_null()) {
    if (!status->is_string()) throw EventRecordError("event field \"status\": not a text");
    event.status = status->get<std::string>();
  }
  event.score = OptionalInt(json, "score");
  event.level = OptionalInt(json, "level");
  // These rules tie fields together, so they come after status and score are read. A progression
  // needs a status but may lack a score; an app event may have neither. A level is accepted with
  // both kinds.
  if (event.kind == kProgressionKind) {
    if (!event.status || (*event.status != "start" && *event.status != "complete" && *event.status != "fail" &&
                          *event.status != "undefined"))
      throw EventRecordError("event field \"status\": a progression needs start, complete, fail or undefined");
  } else if (event.kind == kAppEventKind) {
    if (event.status || event.score) throw EventRecordError("an app event carries no status and no score");
  } else {
    throw EventRecordError("event field \"kind\": neither \"progression\" nor \"app\"");
  }
  return event;
}

std::string EventBatchBody(const std::string& device, std::span<const EventRecord> events) {
  // Starts as an array rather than the default null, so a batch without events gives "events":[].
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const EventRecord& event : events) list.push_back(EventJson(event));
  return nlohmann::ordered_json{{"device", device}, {"events", std::move(list)}}.dump();
}

std::string EventTimeText(std::int64_t unixMilliseconds) {
  // Splits the time into whole seconds and a remainder: 1798141698123 gives 1798141698 s, printed
  // as 2026-12-24T19:48:18, and 123 ms, added as ".123Z".
  const std::time_t seconds = static_cast<std::time_t>(unixMilliseconds / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  char millis[8];
  // Zero padding keeps the width fixed: 7 ms becomes ".007Z".
  std::snprintf(millis, sizeof millis, ".%03dZ", static_cast<int>(unixMilliseconds % 1000));
  return std::string(text, length) + millis;
}

bool IsEventTimeText(const std::string& text) {
  // A d stands for a digit, and other characters must match exactly. The equal length tested next
  // keeps the indexing and the slices below in range.
  static constexpr std::string_view kPattern = "dddd-dd-ddTdd:dd:dd.dddZ";
  if (text.size() != kPattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kPattern[i] == 'd' ? !digit : text[i] != kPattern[i]) return false;
  }
  // The slices are known to be two digits by now, so stoi cannot throw.
  const int month = std::stoi(text.substr(5, 2)), day = std::stoi(text.substr(8, 2));
  const int hour = std::stoi(text.substr(11, 2)), minute = std::stoi(text.substr(14, 2));
  const int second = std::stoi(text.substr(17, 2));
  // Second 60 is allowed, which leaves room for a leap second. The day is held to 1 to 31 whatever
  // the month.
  return month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour < 24 && minute < 60 && second < 61;
}

}  // namespace orchard
