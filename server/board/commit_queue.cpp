#include "server/board/commit_queue.hpp"

#include <iostream>
#include <vector>

namespace orchard::server {

CommitQueue::CommitQueue(ScoreStore& store, Board& board, std::size_t maxPending, std::size_t maxBatch,
                         RiseLimit riseLimit)
    : store_(store),
      board_(board),
      maxPending_(maxPending),
      maxBatch_(maxBatch),
      riseLimit_(riseLimit),
      writer_([this] { Run(); }) {}

CommitQueue::~CommitQueue() { Stop(); }

CommitQueue::Submit CommitQueue::Enqueue(ScorePost post, Completion done) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return Submit::kStopped;
    if (pending_.size() >= maxPending_) return Submit::kFull;
    pending_.push_back(Pending{std::move(post), std::move(done)});
  }
  wake_.notify_one();
  return Submit::kQueued;
}

void CommitQueue::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (writer_.joinable()) writer_.join();
}

std::optional<std::string> CommitQueue::Fault() const {
  std::lock_guard lock(mutex_);
  return fault_;
}

std::uint64_t CommitQueue::CommittedBatches() const {
  std::lock_guard lock(mutex_);
  return batches_;
}

void CommitQueue::Run() {
  std::deque<Pending> batch;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
      if (pending_.empty()) return;  // stopping, and everything queued has been answered
      const std::size_t count = std::min(pending_.size(), maxBatch_);
      batch.assign(std::make_move_iterator(pending_.begin()),
                   std::make_move_iterator(pending_.begin() + static_cast<std::ptrdiff_t>(count)));
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
    }
    CommitBatch(batch);
    batch.clear();
  }
}

void CommitQueue::CommitBatch(std::deque<Pending>& batch) {
  std::vector<ScorePost> posts;
  posts.reserve(batch.size());
  for (const Pending& pending : batch) posts.push_back(pending.post);
  std::vector<PostResult> results;
  try {
    if (const std::optional<std::string> fault = store_.FileFault()) throw StoreError(*fault + "; restart the server");
    results = store_.CommitPosts(posts, riseLimit_);
  } catch (const std::exception& error) {  // StoreError, or anything else a store lets through
    std::cerr << "orchard-score-server: commit of " << posts.size() << " posts failed: " << error.what() << "\n";
    {
      std::lock_guard lock(mutex_);
      fault_ = error.what();
    }
    for (Pending& pending : batch) pending.done(std::nullopt);
    return;
  }
  // The board changes before anyone is answered, so a fetch that follows a "Done" sees the record.
  std::vector<PlayerRecord> stored;
  stored.reserve(results.size());
  for (const PostResult& result : results) {
    if (result.record) stored.push_back(*result.record);
  }
  board_.Apply(stored);
  {
    std::lock_guard lock(mutex_);
    fault_.reset();
    ++batches_;
  }
  for (std::size_t i = 0; i < batch.size(); ++i) batch[i].done(results[i]);
}

}  // namespace orchard::server
