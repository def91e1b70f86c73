/*
 * Passes pages from a reader thread to the calling thread through a bounded queue, with one mutex
 * guarding the queue and the flags. The reader waits while the queue is full, the caller while it
 * is empty, and each wakes the other after a change. Both ways out join the reader first, because
 * it works on locals of this stack frame.
 */
#include "server/board/read_ahead.hpp"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace orchard::server {
namespace {

constexpr std::size_t kPagesAhead = 2;

// Thrown through the store's load by the reader's sink once the taker gave up.
struct Abandoned {};

}  // namespace

void ReadAhead(const std::function<void(const RecordPages&)>& read, const RecordPages& take) {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::vector<PlayerRecord>> pages;
  bool done = false, abandoned = false;
  std::exception_ptr readError;

  std::thread reader([&] {
    try {
      read([&](std::span<const PlayerRecord> page) {
        // Copied before the lock is taken, so the caller can go on popping pages meanwhile.
        std::vector<PlayerRecord> copy(page.begin(), page.end());
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return pages.size() < kPagesAhead || abandoned; });
        if (abandoned) throw Abandoned{};
        pages.push_back(std::move(copy));
        changed.notify_all();
      });
    } catch (const Abandoned&) {
    } catch (...) {
      std::lock_guard lock(mutex);
      readError = std::current_exception();
    }
    std::lock_guard lock(mutex);
    done = true;
    changed.notify_all();
  });

  try {
    for (;;) {
      std::vector<PlayerRecord> page;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !pages.empty() || done; });
        // Empty here implies done, so pages queued before a failed read are still taken before its
        // error is rethrown.
        if (pages.empty()) break;
        page = std::move(pages.front());
        pages.pop_front();
        changed.notify_all();
      }
      take(page);
    }
  } catch (...) {
    {
      std::lock_guard lock(mutex);
      abandoned = true;
      changed.notify_all();
    }
    reader.join();
    throw;
  }
  reader.join();
  if (readError) std::rethrow_exception(readError);
}

}  // namespace orchard::server
