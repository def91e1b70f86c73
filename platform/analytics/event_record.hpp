#pragma once
// One event as the event log keeps it and the collector receives it, and the one place where its JSON is
// written and read back.
//
//   {"id":"3f0c...","time":"2026-12-24T19:48:18.123Z","kind":"progression","name":"game","status":"start",
//    "score":null,"level":3}
//
// kind "progression" (analytics: status "start"/"complete", score when sent) or "app" (a social app
// event by name: status and score null). "level" is the saved level count when the event happened
// (null when the game could not tell); it lets an operator count each cleared level once per player.

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace orchard {

inline constexpr const char* kProgressionKind = "progression";
inline constexpr const char* kAppEventKind = "app";

struct EventRecord {
  std::string id;    // 32 lower-case hex digits, unique per event
  std::string time;  // UTC, "YYYY-MM-DDTHH:MM:SS.mmmZ"
  std::string kind;
  std::string name;
  std::optional<std::string> status;
  std::optional<std::int32_t> score;
  std::optional<std::int32_t> level;

  friend bool operator==(const EventRecord&, const EventRecord&) = default;
};

// A stored or received event that does not have the shape above; what() names the field.
class EventRecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

nlohmann::ordered_json EventJson(const EventRecord& event);
// Reads and checks every field (types, id and time formats, known kind). Throws EventRecordError.
EventRecord EventFromJson(const nlohmann::json& json);

// The collector's request body: {"device":"...","events":[...]}.
std::string EventBatchBody(const std::string& device, std::span<const EventRecord> events);

// `unixMilliseconds` as the record's time text.
std::string EventTimeText(std::int64_t unixMilliseconds);
// Whether `text` has the record's time format (digits where digits belong, a plausible calendar date).
bool IsEventTimeText(const std::string& text);

}  // namespace orchard
