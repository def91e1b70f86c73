// A thread that runs tasks one after another from a bounded queue: blocking work (photo checks and
// writes) goes here so the HTTP threads never wait on a disk.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace orchard::server {

class SerialWorker {
 public:
  explicit SerialWorker(std::size_t maxQueued);
  ~SerialWorker();  // runs what is queued, then ends the thread

  // False (and `task` dropped) when `maxQueued` tasks already wait or the worker is stopping.
  bool Post(std::function<void()> task);
  void Stop();

 private:
  void Run();
  const std::size_t maxQueued_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace orchard::server
