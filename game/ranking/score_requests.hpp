#pragma once
// The ranking's requests behind Modules.PostScore and Modules.UpAvatar (game/state/modules.hpp): the
// player's record to linkPostScore, the player's photo to linkPostAvatar; neither is sent offline.

namespace orchard {

// Makes Modules.PostScore and Modules.UpAvatar run these requests.
void InstallScoreRequests();

}  // namespace orchard
