/*
 * Admits or refuses one request per call, refilling the client's bucket from the time elapsed
 * since its last call, so no timer is needed.
 */
#include "server/http/rate_limiter.hpp"

#include <algorithm>
#include <functional>

namespace orchard::server {

bool RateLimiter::Allow(const std::string& address, Clock::time_point now) {
  if (perSecond_ <= 0) return true;
  Shard& shard = shards_[std::hash<std::string>()(address) % kShards];
  std::lock_guard lock(shard.mutex);
  if (shard.buckets.size() > kPruneAbove) {
    // A bucket that has refilled holds nothing worth keeping: dropping it changes no answer.
    std::erase_if(shard.buckets, [&](const auto& entry) {
      return std::chrono::duration<double>(now - entry.second.updated).count() * perSecond_ + entry.second.tokens >= burst_;
    });
  }
  auto [found, created] = shard.buckets.try_emplace(address, Bucket{burst_, now});
  Bucket& bucket = found->second;
  if (!created) {
    const double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
    // At 100 per second and a burst of 400, an empty bucket is full after 4 s; longer idling saves
    // up no more.
    bucket.tokens = std::min(burst_, bucket.tokens + elapsed * perSecond_);
    bucket.updated = now;
  }
  // A refusal takes nothing and keeps the fraction refilled so far, so steady retries still reach
  // a whole token.
  if (bucket.tokens < 1) return false;
  bucket.tokens -= 1;
  return true;
}

}  // namespace orchard::server
