#pragma once
// The analytics SDK as the game sees it: initialised once, then told when a round starts and ends.
// Adapters: DesktopAnalytics (an event log in the data directory, delivered to a collector when one is
// set) and RecordingAnalytics (tests).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orchard {

// The SDK's progression statuses, with its numbers; the game sends only Start and Complete.
enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

// "undefined", "start", "complete", "fail": the status as event logs and traces write it.
std::string_view ProgressionStatusName(ProgressionStatus status);

class AnalyticsSdk {
 public:
  virtual ~AnalyticsSdk() = default;
  // Set-up from the SDK's own settings; a second call does nothing.
  virtual void Initialize() = 0;
  // A progression event: a status, the first progression name ("game") and an optional score.
  virtual void AddProgressionEvent(ProgressionStatus status, const std::string& progression,
                                   std::optional<std::int32_t> score) = 0;
};

}  // namespace orchard
