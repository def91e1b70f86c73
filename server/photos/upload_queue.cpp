/*
 * Tasks wait in a map ordered by tag and then arrival; Post picks the tag, and each worker in Run
 * takes the first entry whose address is below its running share. The task itself executes without
 * the lock, after which Release gives the address its slot back and wakes the waiting workers.
 * mutex_ guards the queue, the per-address counts and the tags, while stopping_ is atomic so that
 * a running task can read it without the lock.
 */
#include "server/photos/upload_queue.hpp"

#include <algorithm>

namespace orchard::server {

// Four threads allow one address 3 running tasks; one or two threads allow 1, since a share of 0
// would leave every task waiting.
UploadQueue::UploadQueue(UploadQueueSettings settings)
    : settings_(settings), maxRunningPerAddress_(static_cast<std::size_t>(std::max(1, settings.threads - 1))) {
  for (int i = 0; i < std::max(1, settings_.threads); ++i) threads_.emplace_back([this] { Run(); });
}

UploadQueue::~UploadQueue() { Stop(); }

UploadQueue::Submit UploadQueue::Post(const std::string& address, Task task) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return Submit::kStopped;
    if (queue_.size() >= settings_.maxQueued) return Submit::kFull;
    Address& state = addresses_[address];
    if (state.queued >= settings_.maxQueuedPerAddress) {
      // With a per-address limit of 0 the lookup above has just created this entry, so it is
      // removed again.
      if (state.queued == 0 && state.running == 0) addresses_.erase(address);
      return Submit::kAddressFull;
    }
    // With startedTag_ at 5, an address whose nextTag is 3 gets tag 5 and then 6, so time spent
    // idle earns no credit.
    const std::uint64_t tag = std::max(state.nextTag, startedTag_);
    state.nextTag = tag + 1;
    ++state.queued;
    queue_.emplace(Key{tag, arrivals_++}, Queued{address, std::move(task)});
  }
  wake_.notify_one();
  return Submit::kQueued;
}

UploadQueue::Load UploadQueue::Now() {
  std::lock_guard lock(mutex_);
  Load load{.queued = queue_.size()};
  for (const auto& [address, counts] : addresses_) load.running += counts.running;
  return load;
}

void UploadQueue::Stop() {
  std::map<Key, Queued> refused;
  {
    std::lock_guard lock(mutex_);
    if (joined_) return;
    stopping_ = true;
    refused.swap(queue_);
  }
  wake_.notify_all();
  // These run without the lock, so a task may call Post or Now without deadlock; after the swap no
  // worker can take them too.
  for (auto& [key, queued] : refused) queued.task(stopping_);
  for (std::thread& thread : threads_) thread.join();
  std::lock_guard lock(mutex_);
  joined_ = true;
}

void UploadQueue::Run() {
  for (;;) {
    Queued next;
    {
      std::unique_lock lock(mutex_);
      auto first = queue_.end();
      wake_.wait(lock, [&] { return stopping_ || (first = NextRunnable()) != queue_.end(); });
      if (stopping_) return;
      startedTag_ = std::max(startedTag_, first->first.first);
      next = std::move(first->second);
      queue_.erase(first);
      Address& state = addresses_[next.address];
      --state.queued;
      ++state.running;
    }
    next.task(stopping_);
    Release(next.address);
  }
}

// The caller must hold mutex_, both for the counts and to keep the returned iterator valid.
std::map<UploadQueue::Key, UploadQueue::Queued>::iterator UploadQueue::NextRunnable() {
  auto next = queue_.begin();
  while (next != queue_.end() && addresses_[next->second.address].running >= maxRunningPerAddress_) ++next;
  return next;
}

void UploadQueue::Release(const std::string& address) {
  {
    std::lock_guard lock(mutex_);
    auto found = addresses_.find(address);
    if (--found->second.running == 0 && found->second.queued == 0) addresses_.erase(found);
  }
  wake_.notify_all();  // a task of this address may start now
}

}  // namespace orchard::server
