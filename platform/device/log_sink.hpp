#pragma once
// Where the platform modules send their diagnostic lines. The app wires this to the runtime's log (stderr and the
// trace); tests collect the lines to check what was said.

#include <functional>
#include <string>
#include <string_view>

namespace orchard {

// Receives one complete UTF-8 line, without a trailing newline.
using LogSink = std::function<void(const std::string& line)>;

// A sink that writes each line to stderr; the default when no runtime log is at hand.
LogSink StderrLogSink();

// `text` in double quotes, the way log lines and error messages name a file, key or value.
std::string Quoted(std::string_view text);

}  // namespace orchard
