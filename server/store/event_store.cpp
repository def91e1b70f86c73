/*
 * Holds the two queries over the stored events and turns their rows into the operator's table.
 * Cleared levels are dated by a player's first clear, not by each event's own day, so they need a
 * query of their own; MergeEventSummary joins both results by day and FormatEventSummary prints
 * them. The functions here touch no database and keep no state.
 */
#include "server/store/event_store.hpp"

#include <algorithm>
#include <cstdio>
#include <map>


namespace orchard::server {

// ELSE 0 makes a day without matching events sum to 0 instead of null.
const char* const kEventDaySummarySql = R"sql(
  SELECT day, COUNT(DISTINCT player),
         SUM(CASE WHEN kind = 'progression' AND name = 'game' AND status = 'start' THEN 1 ELSE 0 END),
         SUM(CASE WHEN kind = 'progression' AND name = 'game' AND status = 'complete' THEN 1 ELSE 0 END),
         SUM(CASE WHEN kind = 'app' AND name = 'game_end_endless' THEN 1 ELSE 0 END)
  FROM analytics_events GROUP BY day ORDER BY day)sql";

// The inner query leaves one row per player and level. A level cleared on the 2nd and again on the
// 3rd counts once, on the 2nd.
const char* const kLevelsClearedByDaySql = R"sql(
  SELECT first_day, COUNT(*) FROM (
    SELECT player, level, MIN(day) AS first_day FROM analytics_events
    WHERE kind = 'app' AND name = 'game_end_levels' AND level IS NOT NULL
    GROUP BY player, level) AS cleared
  GROUP BY first_day ORDER BY first_day)sql";

std::vector<EventDaySummary> MergeEventSummary(EventSummaryRows rows) {
  // The map's key order is the result's order: days written as "YYYY-MM-DD" sort as text in time
  // order.
  std::map<std::string, EventDaySummary> byDay;
  for (EventDaySummary& day : rows.days) byDay[day.day] = std::move(day);
  for (const auto& [day, count] : rows.levels) {
    // Creates a zeroed entry when the first query had no such day, so its `day` must be filled in.
    EventDaySummary& summary = byDay[day];
    summary.day = day;
    summary.levelsCleared = count;
  }
  std::vector<EventDaySummary> days;
  for (auto& [day, summary] : byDay) days.push_back(std::move(summary));
  return days;
}

std::string FormatEventSummary(std::span<const EventDaySummary> days) {
  std::string text =
      "day         players  rounds started  rounds ended by no-thanks or exit  game overs  levels cleared\n";
  char line[160];
  for (const EventDaySummary& day : days) {
    // The widths match the heading's columns. A usual row is 99 characters; with a ten-character
    // day, even five counts of 20 characters need only 134 of the buffer's 160.
    std::snprintf(line, sizeof line, "%-10s  %7lld  %14lld  %33lld  %10lld  %14lld\n", day.day.c_str(),
                  static_cast<long long>(day.players), static_cast<long long>(day.roundsStarted),
                  static_cast<long long>(day.roundsEndedByNoThanksOrExit), static_cast<long long>(day.gameOvers),
                  static_cast<long long>(day.levelsCleared));
    text += line;
  }
  if (days.empty()) text += "(no events yet)\n";
  text +=
      "\nDays are UTC, by the clock of the device that sent the event.\n"
      "players: distinct players that sent any event that day (kept under their photo name, not the device).\n"
      "rounds started: first taps of a round.\n"
      "rounds ended by no-thanks or exit: the only round ends the game reports (the player declined the revive,\n"
      "  or left a running round). A lost round that is revived or restarted reports no end, and a round that\n"
      "  clears a level reports none either, so this counts neither finished nor won rounds.\n"
      "game overs: the game-over panel was raised (a revived round can raise it again).\n"
      "levels cleared: each level of each player once, on the day the player first cleared it.\n";
  return text;
}

}  // namespace orchard::server
