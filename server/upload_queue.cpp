/*
 * Runs posted tasks on a fixed set of threads, ordered so that an address with many waiting tasks
 * does not hold up the others. Post tags each task, Run takes the lowest tag and Release forgets
 * idle addresses, all under one mutex, while the tasks run outside it. Stop still calls the tasks
 * left waiting, with the stopping flag set.
 */
#include "server/upload_queue.hpp"

#include <algorithm>

namespace orchard::server {

UploadQueue::UploadQueue(UploadQueueSettings settings) : settings_(settings) {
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
      // With a per-address limit of 0, the lookup above may have just made this entry, and no task
      // would ever release it.
      if (state.queued == 0 && state.running == 0) addresses_.erase(address);
      return Submit::kAddressFull;
    }
    // While a first task with tag 0 runs, its address's next three get 1, 2 and 3; a newcomer gets
    // 0 and goes ahead of them.
    const std::uint64_t tag = std::max(state.nextTag, startedTag_);
    state.nextTag = tag + 1;
    ++state.queued;
    queue_.emplace(Key{tag, arrivals_++}, Queued{address, std::move(task)});
  }
  wake_.notify_one();
  return Submit::kQueued;
}

void UploadQueue::Stop() {
  std::map<Key, Queued> refused;
  {
    std::lock_guard lock(mutex_);
    // The destructor comes here again after an explicit Stop, and a thread cannot be joined twice.
    if (joined_) return;
    stopping_ = true;
    refused.swap(queue_);
  }
  wake_.notify_all();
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
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      auto first = queue_.begin();
      startedTag_ = first->first.first;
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

void UploadQueue::Release(const std::string& address) {
  std::lock_guard lock(mutex_);
  auto found = addresses_.find(address);
  if (--found->second.running == 0 && found->second.queued == 0) addresses_.erase(found);
}

}  // namespace orchard::server
