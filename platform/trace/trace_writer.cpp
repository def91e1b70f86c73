/*
 * Formats trace events as JSON text by hand, because the library's own output would sort the
 * fields and print floats as doubles. FormatTraceLine writes time, frame and kind, then the
 * fields, with AppendValue recursing through nested values and the other helpers appending to the
 * same string. The two sinks add only the line end, the flush and the file.
 */
#include "platform/trace/trace_writer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace orchard {
namespace {

// The field order of the kinds the engine and its adapters write; see the header.
const std::map<std::string_view, std::vector<std::string_view>>& KnownFieldOrder() {
  // Built once, on the first call. The views refer to string literals, which live as long as the
  // program, so they cannot dangle.
  static const std::map<std::string_view, std::vector<std::string_view>> order{
      {"log", {"text", "level"}},
      {"host", {"method", "args"}},
      {"analytics", {"status", "progression", "score"}},
      {"social", {"event"}},
      {"http", {"method", "url", "fields"}},
      {"store", {"key", "value"}},
      {"active", {"path", "active"}},
      {"spawn", {"path", "position"}},
      {"destroy", {"path"}},
      {"dump", {"state"}},
      {"quit", {"reason"}},
  };
  return order;
}

void AppendString(std::string& out, const std::string& text) {
  // Indent -1 keeps the text on one line and false leaves non-ASCII characters as UTF-8. The
  // replace handler matters: the default one throws on invalid UTF-8, and a bad log text would
  // then cost the line.
  out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AppendFloat(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  std::array<char, 64> buffer{};
  // The cast makes to_chars look for the shortest text of the float: 0.7f is held as about
  // 0.699999988 and comes out as 0.7.
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<float>(value));
  out.append(buffer.data(), result.ptr);
}

void AppendValue(std::string& out, const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, item] : value.items()) {  // nlohmann::json keeps keys in name order
        if (!first) out += ',';
        first = false;
        // Keys take the same escaping as values, so a quote in a key cannot break the line.
        AppendString(out, key);
        out += ':';
        AppendValue(out, item);
      }
      out += '}';
      return;
    }
    case nlohmann::json::value_t::array: {
      out += '[';
      for (size_t i = 0; i < value.size(); ++i) {
        if (i) out += ',';
        AppendValue(out, value[i]);
      }
      out += ']';
      return;
    }
    case nlohmann::json::value_t::string:
      AppendString(out, value.get_ref<const std::string&>());
      return;
    case nlohmann::json::value_t::number_float:
      AppendFloat(out, value.get<double>());
      return;
    default:  // null, booleans, integers: nlohmann's text is already exact
      out += value.dump();
      return;
  }
}

void AppendTime(std::string& out, double seconds) {
  std::array<char, 64> buffer{};
  // Six fixed decimals always put a point in the text, and the trimming below relies on it:
  // 100.000000 shrinks to "100." and stops there, so the zeros of 100 itself are kept.
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds, std::chars_format::fixed, 6);
  std::string_view text(buffer.data(), result.ptr - buffer.data());
  // Trailing zeros only make lines longer: 0.500000 -> 0.5, 2.000000 -> 2.
  while (text.back() == '0') text.remove_suffix(1);
  if (text.back() == '.') text.remove_suffix(1);
  // A tiny negative time such as -0.0000001 rounds to -0.000000 and is trimmed to "-0"; it is
  // written as plain 0.
  if (text == "-0") text = "0";
  out += text;
}

}  // namespace

std::string FormatTraceLine(const TraceEvent& event) {
  std::string line = "{\"t\":";
  AppendTime(line, event.t);
  line += ",\"frame\":" + std::to_string(event.frame) + ",\"kind\":";
  AppendString(line, event.kind);

  auto appendField = [&](const std::string& key, const nlohmann::json& value) {
    line += ',';
    AppendString(line, key);
    line += ':';
    AppendValue(line, value);
  };
  const auto& orders = KnownFieldOrder();
  auto known = orders.find(event.kind);
  const std::vector<std::string_view> noOrder;
  // Both choices are const vectors, so the reference binds without a copy; noOrder is a named
  // local because it must outlive this statement.
  const auto& order = known == orders.end() ? noOrder : known->second;
  // Fields that are not an object go under the single key "value", and null adds nothing.
  if (event.fields.is_object()) {
    // The first pass writes the listed fields that are present, the second those not in the list,
    // so none appears twice. A store event with value, key and extra gives key, value, extra.
    for (std::string_view key : order)
      if (auto it = event.fields.find(key); it != event.fields.end()) appendField(std::string(key), *it);
    for (const auto& [key, value] : event.fields.items())
      if (std::find(order.begin(), order.end(), key) == order.end()) appendField(key, value);
  } else if (!event.fields.is_null()) {
    appendField("value", event.fields);
  }
  line += '}';
  return line;
}

void JsonLinesTraceWriter::Write(const TraceEvent& event) {
  out_ << FormatTraceLine(event) << '\n';
  out_.flush();
}

// Binary mode keeps '\n' one byte on Windows as well, so the files match across platforms.
TraceFile::TraceFile(const std::filesystem::path& file) : stream_(file, std::ios::binary | std::ios::trunc) {
  if (!stream_) throw std::runtime_error("cannot write the trace file " + file.string());
}

}  // namespace orchard
