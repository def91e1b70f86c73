// The game's analytics events on the score server: the stored form, the per-day summary an operator reads,
// and the interface both stores (embedded SQLite, PostgreSQL) implement.
//
// Events are kept under the player's photo name (PhotoNamer), never the device id. Each event id is stored
// once: a batch sent again (a lost reply, a retry) adds nothing. A commit is durable when it returns, as a
// score post is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orchard::server {

struct StoredEvent {
  std::string player;  // the photo name of the sending device
  std::string id;      // 32 lower-case hex digits
  std::string time;    // "YYYY-MM-DDTHH:MM:SS.mmmZ", the device's clock in UTC
  std::string kind;    // "progression" or "app"
  std::string name;
  std::optional<std::string> status;  // progressions only
  std::optional<std::int32_t> score;
  std::optional<std::int32_t> level;  // the saved level count when the event happened

  std::string Day() const { return time.substr(0, 10); }
  bool operator==(const StoredEvent&) const = default;
};

// One day (UTC, by the time on the device) of what the events can tell:
struct EventDaySummary {
  std::string day;
  std::int64_t players = 0;        // distinct players that sent an event that day
  std::int64_t roundsStarted = 0;  // progression start "game": the first tap of a round
  // progression complete "game": sent only when the player declines the revive (no-thanks) or leaves a
  // running round (exit). A lost round that is revived or restarted sends no end, so this is neither a
  // count of rounds finished nor of rounds won.
  std::int64_t roundsEndedByNoThanksOrExit = 0;
  std::int64_t gameOvers = 0;  // app event "game_end_endless": the game-over panel raised (again after a revive)
  // Levels cleared, each level of each player counted once, on the day the player first cleared it
  // ("game_end_levels" repeats with every cut made while the full level bar waits).
  std::int64_t levelsCleared = 0;

  bool operator==(const EventDaySummary&) const = default;
};

// Thread safety: every operation may be called from any thread at the same time as the others.
class EventStore {
 public:
  virtual ~EventStore() = default;
  // Stores the events whose ids are not stored yet, all in one transaction; returns how many were new.
  // Durable on return. Throws StoreError when the commit failed; then none is stored.
  virtual std::size_t CommitEvents(std::span<const StoredEvent> events) = 0;
  // Deletes every event of `player` (a photo name); returns how many.
  virtual std::size_t RemovePlayerEvents(std::string_view player) = 0;
  // Every day that has events, oldest first.
  virtual std::vector<EventDaySummary> SummariseByDay() = 0;
};

// The queries both stores run (plain SQL both dialects read). Summary rows: day, players, rounds started,
// rounds ended by no-thanks or exit, game overs. Level rows: day, levels cleared.
extern const char* const kEventDaySummarySql;
extern const char* const kLevelsClearedByDaySql;
// Merges the two queries' rows into days, oldest first.
struct EventSummaryRows {
  std::vector<EventDaySummary> days;  // from kEventDaySummarySql, levelsCleared 0
  std::vector<std::pair<std::string, std::int64_t>> levels;
};
std::vector<EventDaySummary> MergeEventSummary(EventSummaryRows rows);

// The summary as an operator reads it: a table, then what each column can and cannot tell.
std::string FormatEventSummary(std::span<const EventDaySummary> days);

}  // namespace orchard::server
