#include "platform/device/log_sink.hpp"

#include <cstdio>

namespace orchard {

LogSink StderrLogSink() {
  return [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

}  // namespace orchard
