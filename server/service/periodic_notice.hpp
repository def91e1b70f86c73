// An event that may come thousands of times a second (a connection timed out, no file descriptor left, a
// probe finding the same fault), told to the operator at most once an interval, with how many there were
// since it was last told. Only the times given to Count are read, so any clock may drive it.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace orchard::server {

class PeriodicNotice {
 public:
  using Clock = std::chrono::steady_clock;
  using Writer = std::function<void(const std::string& line)>;

  // Lines read "orchard-score-server: <what>: <count> in the last <n> s". `write` null: standard error.
  PeriodicNotice(std::string what, std::chrono::seconds interval, Writer write = nullptr);
  ~PeriodicNotice();  // tells what was counted and not yet told, as of the last Count
  PeriodicNotice(const PeriodicNotice&) = delete;
  PeriodicNotice& operator=(const PeriodicNotice&) = delete;

  // One more event; told at once when the last line is an interval old, else with the next one that is.
  void Count(Clock::time_point now = Clock::now());

  // The writer used when none is given.
  static void ToStandardError(const std::string& line);

 private:
  void Tell(Clock::time_point now);

  const std::string what_;
  const std::chrono::seconds interval_;
  const Writer write_;
  std::mutex mutex_;
  std::size_t untold_ = 0;
  std::optional<Clock::time_point> toldAt_;
  Clock::time_point since_{};
  Clock::time_point countedAt_{};
};

}  // namespace orchard::server
