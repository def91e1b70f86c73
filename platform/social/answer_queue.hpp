#pragma once
// Answers waiting for the next Pump, so none runs inside the call that asked for it.

#include <functional>
#include <utility>
#include <vector>

namespace orchard {

class AnswerQueue {
 public:
  void Later(std::function<void()> answer) { pending_.push_back(std::move(answer)); }
  // Runs what was waiting at the start of the call; answers queued meanwhile wait for the next one.
  void Pump() {
    std::vector<std::function<void()>> due;
    due.swap(pending_);
    for (auto& answer : due) answer();
  }
  bool empty() const { return pending_.empty(); }

 private:
  std::vector<std::function<void()>> pending_;
};

}  // namespace orchard
