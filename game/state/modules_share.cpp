/*
 * Hands the social SDK a link share built from the record's own link fields; without that service
 * a click does nothing, and the callback runs the same whatever the result.
 */
#include "game/state/modules.hpp"
#include "platform/core/runtime.hpp"
#include "platform/social/social_sdk.hpp"

namespace orchard {

void Modules::ClickShareFB(Runtime& runtime) {
  SocialSdk* social = runtime.services().get<SocialSdk>();
  if (!social) return;
  social->ShareLink(LinkShareRequest{linkStoreNow, "Orchard Rush",
                                     "Throw knives at turning rings of fruit, fill the mixer and clear the levels.",
                                     linkIconGame},
                    [](const SocialResult&) { RewardShareFB(); });
}

void Modules::RewardShareFB() {}

}  // namespace orchard
