// Validation of the game's event batches ("POST <prefix>events") into typed values: the only place that
// reads them. Throws RequestError (400) naming the event and the field that failed; one bad event refuses
// the whole batch, so a batch is stored whole or not at all.
//
//   {"device":"<device id>","events":[{"id":"<32 hex>","time":"2026-12-24T19:48:18.123Z",
//     "kind":"progression","name":"game","status":"start","score":null,"level":3}, ...]}
//
// Keys the server does not know are ignored (a newer game may send more).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/event_store.hpp"

namespace orchard::server {

inline constexpr std::size_t kMaxEventsPerBatch = 100;

struct EventBatch {
  std::string device;
  std::vector<StoredEvent> events;  // `player` not yet filled in
};

// `latestTime` ("YYYY-MM-DDTHH:MM:SS.mmmZ"): events stamped later than this are refused (a device clock far
// ahead would put them on days that have not come); events before 2020 are refused too.
EventBatch ParseEventBatch(std::string_view body, std::string_view latestTime);

// The time `secondsFromNow` after now, in the events' time format.
std::string EventTimeFromNow(long long secondsFromNow);

}  // namespace orchard::server
