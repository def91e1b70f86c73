// A token bucket per client address: `burst` requests at once, refilled at `perSecond`.
#pragma once

#include <array>
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace orchard::server {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  // `perSecond` 0 turns the limit off.
  RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}

  // Takes one token of `address`'s bucket at time `now`; false when the bucket is empty.
  bool Allow(const std::string& address, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens;
    Clock::time_point updated;
  };
  struct Shard {
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
  };
  static constexpr std::size_t kShards = 16;  // spreads the lock over the HTTP threads
  static constexpr std::size_t kPruneAbove = 65536;

  const double perSecond_;
  const double burst_;
  std::array<Shard, kShards> shards_;
};

}  // namespace orchard::server
