#pragma once
// Test scaffolding shared by the modules' tests: a trace sink that keeps every event, with the
// questions tests ask of the log.

#include <string>
#include <vector>

#include "platform/core/trace.hpp"

namespace orchard {

class RecordingSink : public TraceSink {
 public:
  std::vector<TraceEvent> events;
  void Write(const TraceEvent& event) override { events.push_back(event); }

  // The fields of every event of `kind`, as JSON texts, in order.
  std::vector<std::string> Texts(const std::string& kind) const {
    std::vector<std::string> texts;
    for (const TraceEvent& event : events)
      if (event.kind == kind) texts.push_back(event.fields.dump());
    return texts;
  }
  // How many log lines mention `part`.
  int LinesContaining(const std::string& part) const {
    int count = 0;
    for (const TraceEvent& event : events)
      if (event.kind == "log" && event.fields.value("text", "").find(part) != std::string::npos) ++count;
    return count;
  }
  bool HasLogContaining(const std::string& part) const { return LinesContaining(part) > 0; }
  // The text of the first logged error containing `part`, or "".
  std::string ErrorContaining(const std::string& part) const {
    for (const TraceEvent& event : events)
      if (event.kind == "log" && event.fields.value("level", "") == "error") {
        std::string text = event.fields.value("text", "");
        if (text.find(part) != std::string::npos) return text;
      }
    return "";
  }
};

}  // namespace orchard
