// The writers of score posts: threads that each take the posts waiting, commit them with one store
// transaction (one sync for all: group commit), apply the results to the board and only then answer
// each post. As many commits run at once as the store can take (ScoreStore::ConcurrentCommits), so that
// one commit's wait for its sync does not hold up the next batch. Posts of one device are never in two
// commits at once: a post waits while an earlier post of its device is being committed, so a device's
// posts are stored, applied and answered in the order they came. A failed commit answers every post of it
// as failed and is reported by `Fault` until a later commit succeeds; other commits and reads go on.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/board/board.hpp"
#include "server/store/score_store.hpp"

namespace orchard::server {

class CommitQueue {
 public:
  // Called on a writer thread once the post's fate is known: what the store made of it (stored, or
  // refused by the rise limit), or nothing when the commit failed (or the queue stopped before it could run).
  using Completion = std::function<void(std::optional<PostResult>)>;
  enum class Submit { kQueued, kFull, kStopped };

  // Every commit applies `riseLimit` (off: every post is stored).
  CommitQueue(ScoreStore& store, Board& board, std::size_t maxPending, std::size_t maxBatch, RiseLimit riseLimit = {});
  ~CommitQueue();

  // Queues `post` unless `maxPending` posts already wait (kFull) or the queue has stopped (kStopped);
  // `done` is called only for kQueued.
  Submit Enqueue(ScorePost post, Completion done);
  // Commits and answers what is queued, then ends the writer threads. Later posts get kStopped.
  void Stop();

  // The message of the failure of the commit that ended last, or nothing when that one succeeded.
  std::optional<std::string> Fault() const;
  // How many commits have succeeded.
  std::uint64_t CommittedBatches() const;

 private:
  struct Pending {
    ScorePost post;
    Completion done;
  };
  void Run();  // one writer
  // Moves into `batch` the oldest posts whose devices no running commit holds, at most `maxBatch_`.
  void TakeBatchLocked(std::vector<Pending>& batch);
  void CommitBatch(std::vector<Pending>& batch);

  ScoreStore& store_;
  Board& board_;
  const std::size_t maxPending_;
  const std::size_t maxBatch_;
  const RiseLimit riseLimit_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Pending> pending_;
  // The devices of the commits running now, and which batch holds each (a number from batchesTaken_).
  std::unordered_map<std::string, std::uint64_t> committing_;
  std::uint64_t batchesTaken_ = 0;
  std::size_t idleWriters_ = 0;
  bool stopping_ = false;
  std::optional<std::string> fault_;
  std::uint64_t batches_ = 0;
  std::vector<std::thread> writers_;
};

}  // namespace orchard::server
