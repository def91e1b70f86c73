#pragma once
// What a run of the real scene logged, kept for its test: the text of every "log" trace event and, apart,
// the errors. The runtime turns a component's exception into a logged error and plays on, so a test that
// never looked at the errors would pass while the game throws: every fixture that runs the real scene
// installs one of these and calls CheckErrors when the test ends. A test that causes errors on purpose
// names them with ExpectError.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/trace.hpp"

namespace orchard {

class LogLines : public TraceSink {
 public:
  // Takes the trace's events from now on and passes each on to the sink it had (a trace file), if any.
  void Install(Trace& trace) {
    if (trace.sink() == this) return;
    next_ = trace.sink();
    trace.SetSink(this);
  }

  void Write(const TraceEvent& event) override {
    if (next_) next_->Write(event);
    if (event.kind != "log") return;
    lines_.push_back(event.fields.value("text", ""));
    if (event.fields.value("level", "") == "error") errors_.push_back(lines_.back());
  }
  int Count(const std::string& text) const { return static_cast<int>(std::count(lines_.begin(), lines_.end(), text)); }
  const std::vector<std::string>& errors() const { return errors_; }
  const std::vector<std::string>& lines() const { return lines_; }

  // Errors whose text contains `part` belong to the test: they may come any number of times, and at least
  // once.
  void ExpectError(std::string part) { expected_.push_back(std::move(part)); }

  // Fails the running test for each error that no expectation names, and for each expectation that no
  // error met.
  void CheckErrors() const {
    std::vector<bool> met(expected_.size(), false);
    for (const std::string& error : errors_) {
      bool named = false;
      for (size_t i = 0; i < expected_.size(); ++i)
        if (error.find(expected_[i]) != std::string::npos) named = met[i] = true;
      if (!named) ADD_FAILURE() << "an error the test did not expect was logged: " << error;
    }
    for (size_t i = 0; i < expected_.size(); ++i)
      if (!met[i]) ADD_FAILURE() << "an expected error was never logged: " << expected_[i];
  }

 private:
  TraceSink* next_ = nullptr;
  std::vector<std::string> lines_;
  std::vector<std::string> errors_;
  std::vector<std::string> expected_;
};

}  // namespace orchard
