/*
 * Pins the exact text of trace lines: field order, the forms of numbers and strings, and line
 * ends. A table of events goes straight through FormatTraceLine, and further tests take numbers
 * and strings to their edge cases. The adapter helpers are tested along their whole path, from the
 * helper through Trace, which stamps time and frame, to a sink that formats what it receives.
 * Whole lines are compared, so a change of a single byte in the format fails here.
 */
#include "platform/trace/trace_writer.hpp"

#include <cmath>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/trace/trace_events.hpp"
#include "platform/core/time.hpp"

namespace orchard {
namespace {

// Braced pairs passed as fields become a JSON object, while a braced list that is not made of
// pairs, such as the position of a spawn, becomes an array.
TraceEvent Event(double t, int frame, std::string kind, nlohmann::json fields) {
  return TraceEvent{t, frame, std::move(kind), std::move(fields)};
}

// One row of the table: an event and the complete line expected for it, without a line end.
struct LineCase {
  TraceEvent event;
  std::string line;
};

class TraceLines : public testing::TestWithParam<LineCase> {};

// Each kind's line reads exactly as the driver's documentation shows it, whatever order the fields
// were given in.
TEST_P(TraceLines, AreWrittenExactly) { EXPECT_EQ(FormatTraceLine(GetParam().event), GetParam().line); }

// nlohmann::json sorts keys as it stores them, so the order typed here is lost before formatting.
// What the rows prove is that the fixed order beats name order: "args" sorts before "method", yet
// method is written first.
INSTANTIATE_TEST_SUITE_P(
    Table, TraceLines,
    testing::Values(
        LineCase{Event(0.5, 30, "log", {{"text", "此处有广告"}}),
                 R"({"t":0.5,"frame":30,"kind":"log","text":"此处有广告"})"},
        LineCase{Event(0.5, 30, "log", {{"level", "error"}, {"text", "x"}}),
                 R"({"t":0.5,"frame":30,"kind":"log","text":"x","level":"error"})"},
        LineCase{Event(0.5, 30, "host", {{"args", nlohmann::json::array()}, {"method", "ChaPing"}}),
                 R"({"t":0.5,"frame":30,"kind":"host","method":"ChaPing","args":[]})"},
        LineCase{Event(0.5, 30, "analytics", {{"progression", "game"}, {"status", "start"}}),
                 R"({"t":0.5,"frame":30,"kind":"analytics","status":"start","progression":"game"})"},
        LineCase{Event(0.5, 30, "http", {{"url", "u"}, {"fields", {{"idDevice", "d"}}}, {"method", "POST"}}),
                 R"({"t":0.5,"frame":30,"kind":"http","method":"POST","url":"u","fields":{"idDevice":"d"}})"},
        LineCase{Event(0.5, 30, "store", {{"value", 2}, {"key", "LevCount"}}),
                 R"({"t":0.5,"frame":30,"kind":"store","key":"LevCount","value":2})"},
        LineCase{Event(0.7, 42, "active", {{"active", true}, {"path", "Canvas/GameOver"}}),
                 R"({"t":0.7,"frame":42,"kind":"active","path":"Canvas/GameOver","active":true})"},
        LineCase{Event(0.7, 42, "spawn", {{"position", {0.0f, -2.5f, 0.0f}}, {"path", "刀"}}),
                 R"({"t":0.7,"frame":42,"kind":"spawn","path":"刀","position":[0,-2.5,0]})"},
        // Fields of kinds without a fixed order, and keys of nested objects, come in name order.
        LineCase{Event(1, 60, "custom", {{"zeta", 1}, {"alpha", {{"b", 1}, {"a", 2}}}}),
                 R"({"t":1,"frame":60,"kind":"custom","alpha":{"a":2,"b":1},"zeta":1})"}));

// Numbers must not depend on how a machine prints doubles: floats as their shortest text, times to
// the microsecond, non-finite values as null.
TEST(TraceNumbers, AreShortAndStable) {
  // The value makes a round trip through the clock's ticks, as real game times do; six decimals
  // then turn 0.01666... into 0.016667.
  const double sixtieth = Time::SecondsFromTicks(Time::TicksFromSeconds(1.0 / 60));
  // JSON holds 0.1f as a double, about 0.10000000149; only the way back to float gives the short
  // 0.1.
  EXPECT_EQ(FormatTraceLine(Event(sixtieth, 1, "x", {{"v", 0.1f}})), R"({"t":0.016667,"frame":1,"kind":"x","v":0.1})");
  // The scientific form wins because it is shorter: 1e-07 against 0.0000001.
  EXPECT_EQ(FormatTraceLine(Event(0, 0, "x", {{"v", 1e-7f}})), R"({"t":0,"frame":0,"kind":"x","v":1e-07})");
  // A whole float loses its decimal point, so -3.0f reads like an integer, while 7 is a real
  // integer and takes the other path.
  EXPECT_EQ(FormatTraceLine(Event(12345.25, 1, "x", {{"v", -3.0f}, {"w", 7}})),
            R"({"t":12345.25,"frame":1,"kind":"x","v":-3,"w":7})");
  // Kind "x" has no fixed order, so "i" comes before "n" although it was given second.
  EXPECT_EQ(FormatTraceLine(Event(1, 1, "x", {{"n", std::nan("")}, {"i", std::numeric_limits<double>::infinity()}})),
            R"({"t":1,"frame":1,"kind":"x","i":null,"n":null})");
}

TEST(TraceStrings, EscapeWhatJsonNeedsAndReplaceBrokenUtf8) {
  // The input holds a real line break; the raw string expects a backslash and an n. An unescaped
  // break would split the event over two lines of the file.
  EXPECT_EQ(FormatTraceLine(Event(1, 1, "log", {{"text", "a\"b\\c\nd"}})),
            R"({"t":1,"frame":1,"kind":"log","text":"a\"b\\c\nd"})");
  // The byte 0xFF cannot occur in UTF-8. It becomes EF BF BD, the encoding of U+FFFD, and the rest
  // of the text survives.
  EXPECT_EQ(FormatTraceLine(Event(1, 1, "log", {{"text", std::string("ok\xff")}})),
            "{\"t\":1,\"frame\":1,\"kind\":\"log\",\"text\":\"ok\xEF\xBF\xBD\"}");
}

// The adapters' helpers go through the runtime's Trace and so get the clock's stamp and the order above.
class RecordingSink : public TraceSink {
 public:
  // Formatting at once keeps plain text, so one comparison of the vectors checks the content,
  // number and order of the events.
  void Write(const TraceEvent& event) override { lines.push_back(FormatTraceLine(event)); }
  std::vector<std::string> lines;
};

TEST(TraceEvents, AdapterHelpersWriteTheDocumentedShapes) {
  Time time;
  // A single step of 0.5 s explains the "t":0.5 and "frame":1 in each expected line.
  time.Advance(0.5);
  Trace trace(time);
  RecordingSink sink;
  TraceHostCall(trace, "ChaPing", {});  // no sink yet: dropped
  trace.SetSink(&sink);
  // The same call as before the sink was set; only this one may appear, so the expected list has a
  // single host line.
  TraceHostCall(trace, "ChaPing", {});
  // With a score given, the line ends in "score":12; the field would be absent without it.
  TraceAnalytics(trace, "complete", "game", 12);
  TraceSocial(trace, "game_start");
  TraceHttp(trace, "POST", "http://127.0.0.1/x", {{"idDevice", "abc"}});
  TraceStoreWrite(trace, "yourName", std::string("小明"));
  TraceQuit(trace, "frames");
  const std::vector<std::string> expected{
      R"({"t":0.5,"frame":1,"kind":"host","method":"ChaPing","args":[]})",
      R"({"t":0.5,"frame":1,"kind":"analytics","status":"complete","progression":"game","score":12})",
      R"({"t":0.5,"frame":1,"kind":"social","event":"game_start"})",
      R"({"t":0.5,"frame":1,"kind":"http","method":"POST","url":"http://127.0.0.1/x","fields":{"idDevice":"abc"}})",
      R"({"t":0.5,"frame":1,"kind":"store","key":"yourName","value":"小明"})",
      R"({"t":0.5,"frame":1,"kind":"quit","reason":"frames"})"};
  EXPECT_EQ(sink.lines, expected);
}

TEST(JsonLinesTraceWriter, WritesOneLinePerEvent) {
  // The expected text ends with a line break after the second event too, so every event closes its
  // own line and a further one can simply be appended.
  std::ostringstream out;
  JsonLinesTraceWriter writer(out);
  writer.Write(Event(1, 1, "destroy", {{"path", "Ball1"}}));
  writer.Write(Event(2, 2, "destroy", {{"path", "Ball2"}}));
  EXPECT_EQ(out.str(),
            "{\"t\":1,\"frame\":1,\"kind\":\"destroy\",\"path\":\"Ball1\"}\n"
            "{\"t\":2,\"frame\":2,\"kind\":\"destroy\",\"path\":\"Ball2\"}\n");
}

}  // namespace
}  // namespace orchard
