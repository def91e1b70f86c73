#pragma once
// Diagnostic log: each line (UTF-8) goes to stderr and to the trace as a "log" event.
// Errors caught inside callbacks are logged here by the runtime with the object path.

#include <string_view>

namespace orchard {

class Trace;

class Log {
 public:
  explicit Log(Trace& trace) : trace_(trace) {}

  // An ordinary line, e.g. "此处有广告".
  void Info(std::string_view text);
  // A fault: an error caught inside a callback, a bad name, a failed load. Marked "level":"error" in the trace.
  void Error(std::string_view text);
  // Silences stderr (the trace still gets every line); for tests and benchmarks that expect errors.
  void SetEchoToStderr(bool echo) { echo_ = echo; }

 private:
  Trace& trace_;
  bool echo_ = true;
};

}  // namespace orchard
