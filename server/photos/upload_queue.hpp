// The photo checks and writes: a small pool of threads fed from a queue that no one client can fill or
// jump. Decoding a photo is the costliest thing a client can ask of the server, so every client address
// has a share of the queue, the next upload started is the one whose address has had the least service
// (an honest upload from another address goes before an abusive client's queued files), and one address
// never holds every thread at once (with two threads or more), so another address's upload need not wait
// for a slow check to end.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orchard::server {

struct UploadQueueSettings {
  int threads = 2;
  std::size_t maxQueued = 64;           // uploads waiting in all, not counting the ones running
  std::size_t maxQueuedPerAddress = 8;  // uploads waiting from one client address
};

class UploadQueue {
 public:
  // A task gets `stopping`: true when it must answer at once without doing the work (a queued task run by
  // Stop), and it becomes true while a task runs when the server stops (a decode watches it and gives up).
  using Task = std::function<void(const std::atomic<bool>& stopping)>;
  enum class Submit { kQueued, kFull, kAddressFull, kStopped };

  explicit UploadQueue(UploadQueueSettings settings);
  ~UploadQueue();  // Stop()
  UploadQueue(const UploadQueue&) = delete;
  UploadQueue& operator=(const UploadQueue&) = delete;

  // Queues `task` for `address`; anything but kQueued drops it.
  Submit Post(const std::string& address, Task task);
  // Refuses the queued tasks at once (each runs, here, with `stopping` true), tells the running ones to
  // stop, and returns when every thread has ended. Safe to call more than once.
  void Stop();

  struct Load {
    std::size_t queued = 0;
    std::size_t running = 0;
  };
  // How many tasks wait and how many run now.
  Load Now();

 private:
  // Start-time fair queueing: a task's tag is its address's place in line (one unit of service an upload);
  // a new address starts at the tag of the task started last, so it goes before the queued files of an
  // address that is further along. Ties go by arrival.
  struct Address {
    std::uint64_t nextTag = 0;
    std::size_t queued = 0;
    std::size_t running = 0;
  };
  struct Queued {
    std::string address;
    Task task;
  };
  using Key = std::pair<std::uint64_t, std::uint64_t>;  // tag, arrival

  void Run();
  // The first queued task whose address may start one more, or the end of the queue.
  std::map<Key, Queued>::iterator NextRunnable();
  void Release(const std::string& address);

  const UploadQueueSettings settings_;
  const std::size_t maxRunningPerAddress_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::map<Key, Queued> queue_;
  std::unordered_map<std::string, Address> addresses_;
  std::uint64_t startedTag_ = 0;
  std::uint64_t arrivals_ = 0;
  std::atomic<bool> stopping_{false};
  bool joined_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace orchard::server
