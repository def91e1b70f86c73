/*
 * Keeps the calls in public members for a test to read directly: a counter for initialisation and
 * a list of progression events in call order.
 */
#pragma once
// The analytics SDK for tests: records every call, sends nothing.

#include <vector>

#include "platform/analytics/analytics_sdk.hpp"

namespace orchard {

class RecordingAnalytics : public AnalyticsSdk {
 public:
  struct Progression {
    ProgressionStatus status = ProgressionStatus::Undefined;
    std::string progression;
    std::optional<std::int32_t> score;
    // Lets a test compare the whole list with the expected one.
    friend bool operator==(const Progression&, const Progression&) = default;
  };

  // A counter, unlike a flag, also shows a repeated call.
  void Initialize() override { ++initializeCalls; }
  void AddProgressionEvent(ProgressionStatus status, const std::string& progression,
                           std::optional<std::int32_t> score) override {
    progressions.push_back({status, progression, score});
  }

  int initializeCalls = 0;
  std::vector<Progression> progressions;
};

}  // namespace orchard
