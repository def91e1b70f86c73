/*
 * Carries score posts from callers to the store and the board through a bounded queue. Enqueue
 * appends a post, and each writer thread loops in Run, taking a batch, committing it and then
 * releasing its devices from committing_. The mutex guards the queue, the device map, the counters
 * and the fault text, while store calls, board changes and completions run outside it.
 */
#include "server/board/commit_queue.hpp"

#include <algorithm>
#include <iostream>
#include <iterator>

namespace orchard::server {

CommitQueue::CommitQueue(ScoreStore& store, Board& board, std::size_t maxPending, std::size_t maxBatch,
                         RiseLimit riseLimit)
    : store_(store), board_(board), maxPending_(maxPending), maxBatch_(maxBatch), riseLimit_(riseLimit) {
  // A store that reports 0 still gets one writer. The threads may start here because writers_ is
  // declared last, after every member Run uses.
  const std::size_t writers = std::max<std::size_t>(1, store_.ConcurrentCommits());
  for (std::size_t writer = 0; writer < writers; ++writer) writers_.emplace_back([this] { Run(); });
}

CommitQueue::~CommitQueue() { Stop(); }

CommitQueue::Submit CommitQueue::Enqueue(ScorePost post, Completion done) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return Submit::kStopped;
    if (pending_.size() >= maxPending_) return Submit::kFull;
    pending_.push_back(Pending{std::move(post), std::move(done)});
    if (idleWriters_ == 0) return Submit::kQueued;  // a writer takes it when its commit ends
  }
  wake_.notify_one();
  return Submit::kQueued;
}

void CommitQueue::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& writer : writers_) {
    if (writer.joinable()) writer.join();
  }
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
  std::vector<Pending> batch;
  std::unique_lock lock(mutex_);
  for (;;) {
    TakeBatchLocked(batch);
    if (batch.empty()) {
      // An empty batch does not mean an empty queue: the posts left may all wait on devices in
      // other writers' commits, so a stopping writer stays.
      if (stopping_ && pending_.empty()) return;  // everything queued has been answered
      ++idleWriters_;
      // No predicate is needed: after any wake, even a spurious one, TakeBatchLocked looks at the
      // queue afresh.
      wake_.wait(lock);
      --idleWriters_;
      continue;
    }
    // A full batch may have left posts another writer can take now.
    if (batch.size() == maxBatch_ && !pending_.empty() && idleWriters_ > 0) wake_.notify_one();
    lock.unlock();
    CommitBatch(batch);
    lock.lock();
    for (const Pending& committed : batch) committing_.erase(committed.post.device);
    batch.clear();
    // Writers waiting to stop wait for the posts this commit held back.
    if (stopping_) wake_.notify_all();
  }
}

void CommitQueue::TakeBatchLocked(std::vector<Pending>& batch) {
  const std::uint64_t id = ++batchesTaken_;
  std::deque<Pending> heldBack;
  while (!pending_.empty() && batch.size() < maxBatch_) {
    Pending& next = pending_.front();
    // With device A in running batch 6, batch 7 facing posts of A, B, B takes both B posts: the
    // first claims B under 7, the second finds 7 there. A is held back and uses no room in the
    // batch.
    const auto [holder, fresh] = committing_.try_emplace(next.post.device, id);
    if (fresh || holder->second == id) {
      batch.push_back(std::move(next));
    } else {
      heldBack.push_back(std::move(next));  // an earlier post of its device is being committed
    }
    pending_.pop_front();
  }
  // Held-back posts return to the front in their old order, ahead of newer posts of the same
  // device.
  pending_.insert(pending_.begin(), std::make_move_iterator(heldBack.begin()), std::make_move_iterator(heldBack.end()));
}

void CommitQueue::CommitBatch(std::vector<Pending>& batch) {
  std::vector<ScorePost> posts;
  posts.reserve(batch.size());
  // Copied, not moved: Run still needs each post's device to release it afterwards.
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
  // Results are matched by position, so results[i] must belong to batch[i].
  for (std::size_t i = 0; i < batch.size(); ++i) batch[i].done(results[i]);
}

}  // namespace orchard::server
