/*
 * Runs posted tasks one at a time, in the order they were accepted, on a thread of its own. Post
 * refuses a task when the queue is full or stopping.
 */
#include "server/serial_worker.hpp"

namespace orchard::server {

SerialWorker::SerialWorker(std::size_t maxQueued) : maxQueued_(maxQueued), thread_([this] { Run(); }) {}

SerialWorker::~SerialWorker() { Stop(); }

bool SerialWorker::Post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || tasks_.size() >= maxQueued_) return false;
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
  return true;
}

void SerialWorker::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void SerialWorker::Run() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      // Reached with an empty queue only when stopping, so tasks accepted before Stop still run
      // and Stop waits for them.
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Run without the lock, so other threads can post meanwhile.
    task();
  }
}

}  // namespace orchard::server
