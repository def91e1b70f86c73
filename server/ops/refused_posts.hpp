// The operator's list of devices whose posts the rise limit refused (orchard-score-server refused-posts).
#pragma once

#include <string>
#include <vector>

#include "server/store/photo_names.hpp"
#include "server/store/score_store.hpp"

namespace orchard::server {

// One line per device, most recently refused first, under a header: photo name, last accepted level ("-"
// when none was ever stored), refused level, count of refusals, time of the last (UTC), and last the
// device id, which remove-player and reset-name take. A line saying so when there are none.
std::string FormatRefusedPosts(const std::vector<RefusedDevice>& refused, const PhotoNamer& namer);

}  // namespace orchard::server
