#pragma once
// The trace file: one JSON object a line (JSON Lines), written as events happen.
//
// Each line starts with "t" (game time in seconds, rounded to the microsecond), "frame" and "kind",
// then the event's fields: for the known kinds in a fixed order (log: text, level; host: method,
// args; analytics: status, progression, score; social: event; http: method, url, fields; store: key,
// value; active: path, active; spawn: path, position; destroy: path; dump: state; quit: reason), any
// other field after those in name order; objects nested inside fields list their keys in name order.
// Numbers are written so that the same run gives the same bytes on every machine: integers as they
// are, other numbers as the shortest text that reads back as the same single-precision float (the
// game's fields are floats: 0.1f is written 0.1), NaN and infinities as null. Strings are UTF-8 as
// given (invalid bytes become U+FFFD), with JSON escapes only where JSON needs them.

#include <fstream>
#include <filesystem>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/trace.hpp"

namespace orchard {

// One event as its trace line, without the line end.
std::string FormatTraceLine(const TraceEvent& event);

// Writes each event as one line to a stream it does not own, flushing after every line so that a
// crash keeps everything before it.
class JsonLinesTraceWriter : public TraceSink {
 public:
  explicit JsonLinesTraceWriter(std::ostream& out) : out_(out) {}
  void Write(const TraceEvent& event) override;

 private:
  std::ostream& out_;
};

// A trace file: created (or truncated) at construction. Throws std::runtime_error naming the file when
// it cannot be opened.
class TraceFile : public TraceSink {
 public:
  explicit TraceFile(const std::filesystem::path& file);
  void Write(const TraceEvent& event) override { writer_.Write(event); }

 private:
  std::ofstream stream_;
  JsonLinesTraceWriter writer_{stream_};
};

}  // namespace orchard
