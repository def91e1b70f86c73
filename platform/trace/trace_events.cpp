/*
 * Turns typed arguments into the field objects of trace events and passes each to Trace::Emit
 * under a fixed kind, keeping no state. The order of the fields here does not matter, since
 * FormatTraceLine arranges them when the line is written. A new field therefore also needs a place
 * in that function's order table, or it comes after the known ones.
 */
#include "platform/trace/trace_events.hpp"

#include <nlohmann/json.hpp>

namespace orchard {

void TraceHostCall(Trace& trace, std::string_view method, const std::vector<std::string>& args) {
  trace.Emit("host", {{"method", std::string(method)}, {"args", args}});
}

void TraceAnalytics(Trace& trace, std::string_view status, std::string_view progression,
                    std::optional<int32_t> score) {
  nlohmann::json fields{{"status", std::string(status)}, {"progression", std::string(progression)}};
  // Without a score the key is left out altogether rather than written as null.
  if (score) fields["score"] = *score;
  trace.Emit("analytics", std::move(fields));
}

void TraceSocial(Trace& trace, std::string_view event) { trace.Emit("social", {{"event", std::string(event)}}); }

void TraceHttp(Trace& trace, std::string_view method, std::string_view url,
               const std::map<std::string, std::string>& fields) {
  trace.Emit("http", {{"method", std::string(method)}, {"url", std::string(url)}, {"fields", fields}});
}

nlohmann::json StoreValueJson(const std::variant<int32_t, std::string>& value) {
  // The lambda is compiled for both alternatives, so the number 2 stays a JSON number and the text
  // "2" stays a string.
  return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}

void TraceStoreWrite(Trace& trace, std::string_view key, const std::variant<int32_t, std::string>& value) {
  trace.Emit("store", {{"key", std::string(key)}, {"value", StoreValueJson(value)}});
}

void TraceQuit(Trace& trace, std::string_view reason) { trace.Emit("quit", {{"reason", std::string(reason)}}); }

}  // namespace orchard
