/*
 * Sorts HTTP statuses into delivered, refused or worth retrying.
 */
#include "platform/analytics/event_sender.hpp"

namespace orchard {

SendOutcome OutcomeOfStatus(long status, std::string detail) {
  using Kind = SendOutcome::Kind;
  if (status >= 200 && status < 300) return {Kind::kDelivered, std::move(detail)};
  if (status >= 400 && status < 500 && status != 408 && status != 429) return {Kind::kRefused, std::move(detail)};
  // Besides the retryable statuses, this takes whatever fits neither range, such as a redirect.
  return {Kind::kFailed, std::move(detail)};
}

}  // namespace orchard
