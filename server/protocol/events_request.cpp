/*
 * ParseEventBatch parses the body, checks the outer object and hands each list element to
 * ParseEvent, which reads the fields through Text and Whole. Every failed check throws, so a batch
 * is returned only when all its events have passed. Times stay strings throughout: once IsTime has
 * confirmed the fixed layout, comparing them as text orders them by time.
 */
#include "server/protocol/events_request.hpp"

#include <chrono>
#include <ctime>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/protocol/protocol_requests.hpp"
#include "server/protocol/request_error.hpp"

namespace orchard::server {
namespace {

using Json = nlohmann::json;

// Must keep the events' exact layout, as it is compared with them character by character; this
// very instant is still accepted.
constexpr std::string_view kEarliestTime = "2020-01-01T00:00:00.000Z";

// Builds messages such as "events[3].score: out of range". Because it never returns, callers can
// use an iterator or value right after the check that guards it.
[[noreturn]] void Refuse(std::size_t index, std::string_view field, std::string_view what) {
  throw BadRequest("events[" + std::to_string(index) + "]." + std::string(field) + ": " + std::string(what));
}

bool IsLowerHex(std::string_view text) {
  return text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

bool IsTime(std::string_view text) {
  // A `d` stands for one digit; every other character must appear exactly as written.
  static constexpr std::string_view kPattern = "dddd-dd-ddTdd:dd:dd.dddZ";
  if (text.size() != kPattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kPattern[i] == 'd' ? !digit : text[i] != kPattern[i]) return false;
  }
  // Reads two digits at an offset: 5 is the month, 8 the day, 11 the hour, 14 the minute and 17
  // the second. The pattern check has to come first, since this neither tests for digits nor for
  // length.
  auto number = [&](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  // Seconds may reach 60, which leaves room for a leap second.
  return number(5) >= 1 && number(5) <= 12 && number(8) >= 1 && number(8) <= 31 && number(11) < 24 &&
         number(14) < 60 && number(17) < 61;
}

std::string Text(const Json& event, std::size_t index, const char* field, std::size_t maxLength) {
  const auto it = event.find(field);
  if (it == event.end() || !it->is_string()) Refuse(index, field, "missing or not a text");
  std::string text = it->get<std::string>();
  // The length is counted in bytes of UTF-8, not in characters.
  if (text.empty() || text.size() > maxLength) Refuse(index, field, "empty or longer than " + std::to_string(maxLength));
  return text;
}

// An absent key and an explicit null both give nullopt; `low` is the smallest value accepted.
std::optional<std::int32_t> Whole(const Json& event, std::size_t index, const char* field, std::int64_t low) {
  const auto it = event.find(field);
  if (it == event.end() || it->is_null()) return std::nullopt;
  // A number written with a fraction, such as 3.0, is parsed as floating point and refused here.
  if (!it->is_number_integer()) Refuse(index, field, "not a whole number or null");
  const std::int64_t value = it->get<std::int64_t>();
  // The check is made on the 64-bit value, so 2147483648 is refused instead of wrapping when
  // narrowed below.
  if (value < low || value > INT32_MAX) Refuse(index, field, "out of range");
  return static_cast<std::int32_t>(value);
}

StoredEvent ParseEvent(const Json& json, std::size_t index, std::string_view latestTime) {
  if (!json.is_object()) Refuse(index, "", "not an object");
  StoredEvent event;
  event.id = Text(json, index, "id", 32);
  // Text has already refused more than 32 bytes, so the size test here catches shorter ids.
  if (event.id.size() != 32 || !IsLowerHex(event.id)) Refuse(index, "id", "not 32 lower-case hex digits");
  event.time = Text(json, index, "time", 24);
  if (!IsTime(event.time)) Refuse(index, "time", "not YYYY-MM-DDTHH:MM:SS.mmmZ");
  // Both bounds are inclusive, and `latestTime` must have the same layout for the text comparison
  // to hold.
  if (event.time < kEarliestTime || event.time > latestTime) Refuse(index, "time", "before 2020 or in the future");
  event.kind = Text(json, index, "kind", 16);
  event.name = Text(json, index, "name", 64);
  if (event.name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
    Refuse(index, "name", "only a-z, 0-9 and _");
  const auto status = json.find("status");
  const bool hasStatus = status != json.end() && !status->is_null();
  if (hasStatus) event.status = Text(json, index, "status", 16);
  event.score = Whole(json, index, "score", INT32_MIN);
  event.level = Whole(json, index, "level", 0);
  if (event.kind == "progression") {
    // A missing status becomes an empty string, which matches none of the four words and is
    // refused.
    const std::string& s = event.status.value_or("");
    if (s != "start" && s != "complete" && s != "fail" && s != "undefined")
      Refuse(index, "status", "a progression needs start, complete, fail or undefined");
  } else if (event.kind == "app") {
    // A level is still allowed on an app event.
    if (event.status || event.score) Refuse(index, "status", "an app event carries no status and no score");
  } else {
    Refuse(index, "kind", "neither \"progression\" nor \"app\"");
  }
  return event;
}

}  // namespace

EventBatch ParseEventBatch(std::string_view body, std::string_view latestTime) {
  // A key given twice would be read as its last value, where forms refuse a repeated field: refused too.
  std::vector<std::unordered_set<std::string>> keysOfOpenObjects;
  bool repeatedKey = false;
  // The stack holds one key set for each object still open, so {"id":1,"x":{"id":2}} passes while
  // {"id":1,"id":2} sets the flag. Returning true keeps every parsed value in the result.
  const Json::parser_callback_t noteKeys = [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) keysOfOpenObjects.emplace_back();
    if (event == Json::parse_event_t::object_end) keysOfOpenObjects.pop_back();
    if (event == Json::parse_event_t::key && !keysOfOpenObjects.back().insert(parsed.get<std::string>()).second) {
      repeatedKey = true;
    }
    return true;
  };
  // The final false turns off parse exceptions: a syntax error gives a discarded value, which must
  // be tested before anything is read from it.
  const Json json = Json::parse(body.begin(), body.end(), noteKeys, false);
  if (json.is_discarded()) throw BadRequest("the body is not JSON");
  if (repeatedKey) throw BadRequest("a key appears twice in one object");
  if (!json.is_object()) throw BadRequest("the body is not a JSON object");
  const auto device = json.find("device");
  if (device == json.end() || !device->is_string()) throw BadRequest("device: missing or not a text");
  EventBatch batch;
  batch.device = device->get<std::string>();
  ValidateDevice(batch.device, "device");
  const auto events = json.find("events");
  if (events == json.end() || !events->is_array()) throw BadRequest("events: missing or not a list");
  if (events->empty() || events->size() > kMaxEventsPerBatch)
    throw BadRequest("events: 1 to " + std::to_string(kMaxEventsPerBatch) + " events a batch");
  // The index is passed along so that a refusal can name the event's position, counted from 0.
  for (std::size_t i = 0; i < events->size(); ++i) batch.events.push_back(ParseEvent((*events)[i], i, latestTime));
  return batch;
}

// A negative argument gives a past time. The clock is read to whole seconds and the milliseconds
// are written as 000, so the result can be compared directly with event times.
std::string EventTimeFromNow(long long secondsFromNow) {
  const std::time_t when = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) + secondsFromNow;
  std::tm utc{};
  gmtime_r(&when, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000Z", &utc);
  return text;
}

}  // namespace orchard::server
