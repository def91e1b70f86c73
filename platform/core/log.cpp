/*
 * Sends each line to the trace whether or not it is echoed; the "error: " prefix exists only on
 * stderr.
 */
#include "platform/core/log.hpp"

#include <iostream>
#include <string>

#include "platform/core/trace.hpp"

namespace orchard {

void Log::Info(std::string_view text) {
  if (echo_) std::cerr << text << '\n';
  trace_.Emit("log", {{"text", std::string(text)}});
}

void Log::Error(std::string_view text) {
  if (echo_) std::cerr << "error: " << text << '\n';
  trace_.Emit("log", {{"text", std::string(text)}, {"level", "error"}});
}

}  // namespace orchard
