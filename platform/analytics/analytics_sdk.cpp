/*
 * Maps a progression status to its log word; a value outside the enumerators leaves the switch and
 * reads as "undefined" too.
 */
#include "platform/analytics/analytics_sdk.hpp"

namespace orchard {

std::string_view ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "start";
    case ProgressionStatus::Complete:
      return "complete";
    case ProgressionStatus::Fail:
      return "fail";
    case ProgressionStatus::Undefined:
      break;
  }
  return "undefined";
}

}  // namespace orchard
