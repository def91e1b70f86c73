// The one writer of score posts: a thread that takes every post waiting, commits them with one store
// transaction (one sync for all: group commit), applies the results to the board and only then answers
// each post. A failed commit answers every post of it as failed and is reported by `Fault` until a later
// commit succeeds; reads go on from the board meanwhile.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "server/board/board.hpp"
#include "server/store/score_store.hpp"

namespace orchard::server {

class CommitQueue {
 public:
  // Called on the writer thread once the post's fate is known: what the store made of it (stored, or
  // refused by the rise limit), or nothing when the commit failed (or the queue stopped before it could run).
  using Completion = std::function<void(std::optional<PostResult>)>;
  enum class Submit { kQueued, kFull, kStopped };

  // Every commit applies `riseLimit` (off: every post is stored).
  CommitQueue(ScoreStore& store, Board& board, std::size_t maxPending, std::size_t maxBatch, RiseLimit riseLimit = {});
  ~CommitQueue();

  // Queues `post` unless `maxPending` posts already wait (kFull) or the queue has stopped (kStopped);
  // `done` is called only for kQueued.
  Submit Enqueue(ScorePost post, Completion done);
  // Commits and answers what is queued, then ends the writer thread. Later posts get kStopped.
  void Stop();

  // The message of the last commit failure, or nothing when the last commit succeeded.
  std::optional<std::string> Fault() const;
  std::uint64_t CommittedBatches() const;

 private:
  struct Pending {
    ScorePost post;
    Completion done;
  };
  void Run();
  void CommitBatch(std::deque<Pending>& batch);

  ScoreStore& store_;
  Board& board_;
  const std::size_t maxPending_;
  const std::size_t maxBatch_;
  const RiseLimit riseLimit_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Pending> pending_;
  bool stopping_ = false;
  std::optional<std::string> fault_;
  std::uint64_t batches_ = 0;
  std::thread writer_;
};

}  // namespace orchard::server
