#pragma once
// The trace lines that platform adapters write, one function per kind, so every adapter writes the same
// shape. Each stamps the current game time and frame (through the runtime's Trace) and does nothing
// when the run has no trace. The runtime itself writes "log", "active", "spawn", "destroy" and "dump".

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/trace.hpp"

namespace orchard {

// {"kind":"host","method":"ChaPing","args":[]}: a call from the game to the host activity.
void TraceHostCall(Trace& trace, std::string_view method, const std::vector<std::string>& args);
// {"kind":"analytics","status":"start","progression":"game"[,"score":N]}
void TraceAnalytics(Trace& trace, std::string_view status, std::string_view progression,
                    std::optional<int32_t> score = std::nullopt);
// {"kind":"social","event":"game_start"}
void TraceSocial(Trace& trace, std::string_view event);
// {"kind":"http","method":"POST","url":"...","fields":{"idDevice":"..."}}: a request as it is sent.
void TraceHttp(Trace& trace, std::string_view method, std::string_view url,
               const std::map<std::string, std::string>& fields);
// {"kind":"store","key":"LevCount","value":2}: a settings-store write.
void TraceStoreWrite(Trace& trace, std::string_view key, const std::variant<int32_t, std::string>& value);
// A store value as the trace writes it: a number or a text.
nlohmann::json StoreValueJson(const std::variant<int32_t, std::string>& value);
// {"kind":"quit","reason":"..."}: the last line of a run.
void TraceQuit(Trace& trace, std::string_view reason);

}  // namespace orchard
