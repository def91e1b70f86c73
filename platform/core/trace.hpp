#pragma once
// The trace: a stream of events, each with the run's real time, frame number, kind and fields. The app's
// JSON-lines writer implements TraceSink; tests may implement it to record. Core itself emits the kinds
// "log" {"text"[, "level":"error"]}, "active" {"path","active"}, "spawn" {"path","position"} and
// "destroy" {"path"}. Without a sink, events are dropped.

#include <string>

#include <nlohmann/json.hpp>

namespace orchard {

struct TraceEvent {
  double t = 0;  // seconds of the run on the real clock (Time::realNow), which goes on while the game clock is held
  int frame = 0;
  std::string kind;
  nlohmann::json fields;  // an object; the writer puts these after "t", "frame" and "kind"
};

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void Write(const TraceEvent& event) = 0;
};

class Time;

// What modules emit through: stamps events with the clock and forwards them to the sink, if any.
class Trace {
 public:
  explicit Trace(const Time& time) : time_(time) {}

  void SetSink(TraceSink* sink) { sink_ = sink; }
  // The sink events go to now (none: nullptr), so a recorder can pass them on to it.
  TraceSink* sink() const { return sink_; }
  bool enabled() const { return sink_ != nullptr; }
  void Emit(std::string kind, nlohmann::json fields);

 private:
  const Time& time_;
  TraceSink* sink_ = nullptr;
};

}  // namespace orchard
