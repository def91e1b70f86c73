#include "platform/device/log_sink.hpp"

#include <cstdio>

namespace orchard {

LogSink StderrLogSink() {
  return [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

std::string Quoted(std::string_view text) {
  // Built by appending: g++ 12 warns falsely (-Wrestrict) about "\"" + std::string(...) at -O3.
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}

}  // namespace orchard
