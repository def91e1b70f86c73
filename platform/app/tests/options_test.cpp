/*
 * Exercises the command-line parser from three sides: a long valid line, the defaults, and lines
 * that must be refused. Valid lines are checked field by field on the returned options. Refused
 * lines sit in a table whose rows each become a test of their own, and a row passes when the
 * parser throws UsageError with the expected fragment in its message. To cover a new error, add a
 * row; the test body stays as it is.
 */
#include "platform/app/options.hpp"

#include <gtest/gtest.h>

namespace orchard {
namespace {

// Lets a braced list be passed where the parser wants a vector. The views do not own their text,
// which holds here because the callers pass string literals.
std::vector<std::string_view> Words(std::initializer_list<std::string_view> words) { return words; }

TEST(CommandLine, EveryOptionIsReadIntoItsTypedField) {
  // Both ways of giving a value are covered: "--frames=300" carries it after the equals sign,
  // while "--seed" takes the next argument.
  AppOptions o = ParseCommandLine(Words({"--headless", "--seed", "42", "--frames=300", "--dt", "0.02", "--script",
                                         "play.txt", "--trace", "out.jsonl", "--data-dir", "/tmp/d", "--date",
                                         "2026-12-24", "--device-id", "dev_1-A", "--scene", "scenes/level.json"}));
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.frames, 300);
  EXPECT_DOUBLE_EQ(o.frameSeconds, 0.02);
  EXPECT_EQ(o.script, std::filesystem::path("play.txt"));
  EXPECT_EQ(o.trace, std::filesystem::path("out.jsonl"));
  EXPECT_EQ(o.dataDir, std::filesystem::path("/tmp/d"));
  // ASSERT leaves the test when the date is missing, because dereferencing an empty optional in
  // the next check would be undefined behaviour.
  ASSERT_TRUE(o.date.has_value());
  EXPECT_EQ(*o.date, (CalendarDate{2026, 12, 24}));
  EXPECT_EQ(o.deviceId, "dev_1-A");
  EXPECT_EQ(o.scene, "scenes/level.json");
}

TEST(CommandLine, DefaultsAreAWindowOnTheDefaultScene) {
  AppOptions o = ParseCommandLine({});
  EXPECT_FALSE(o.headless);
  EXPECT_FALSE(o.seed.has_value());
  EXPECT_DOUBLE_EQ(o.frameSeconds, 1.0 / 60);
  EXPECT_EQ(o.scene, kDefaultScene);
  EXPECT_TRUE(ParseCommandLine(Words({"--help"})).help);
  // Without --help this line would be refused, as the "--headless" row in the table below shows.
  EXPECT_TRUE(ParseCommandLine(Words({"--headless", "--help"})).help) << "--help wins over a run with no end";
}

struct BadCommandLine {
  std::vector<std::string_view> arguments;
  std::string expected;  // part of the message
};

class CommandLineErrors : public testing::TestWithParam<BadCommandLine> {};

TEST_P(CommandLineErrors, NameTheOptionAndTheProblem) {
  try {
    ParseCommandLine(GetParam().arguments);
    // Reached when the parser returns normally. FAIL records the failure and returns from the
    // test, and an exception of another type escapes the catch and is reported by GoogleTest as a
    // failure too.
    FAIL() << "accepted";
  } catch (const UsageError& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().expected), std::string::npos) << error.what();
  }
}

// A row must be valid except for the one problem it names, or another error could be reported
// first; that is why many carry "--headless --frames 1". Some rows pin down edges: "-1" after
// --seed is taken as its value and not as an option, "12x" fails although it starts with digits,
// "nan" is refused by the range check, and --dt rejects both 0 and 2 because its range is above 0
// and up to 1.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineErrors,
    testing::Values(BadCommandLine{{"--fast"}, "unknown option '--fast'"},
                    BadCommandLine{{"frames"}, "unknown option 'frames'"},
                    BadCommandLine{{"--seed"}, "--seed: needs a value"},
                    BadCommandLine{{"--seed", "-1", "--window"}, "--seed: '-1' is not a number"},
                    BadCommandLine{{"--seed", "12x"}, "--seed: '12x' is not a number"},
                    BadCommandLine{{"--headless", "--frames", "0"}, "--frames: must be at least 1"},
                    BadCommandLine{{"--headless", "--frames", "2.5"}, "--frames: '2.5' is not a number"},
                    BadCommandLine{{"--headless", "--seconds", "nan"}, "--seconds: must be more than 0"},
                    BadCommandLine{{"--headless", "--seconds", "-3"}, "--seconds: must be more than 0"},
                    BadCommandLine{{"--headless", "--frames", "1", "--dt", "0"}, "--dt: must be more than 0"},
                    BadCommandLine{{"--headless", "--frames", "1", "--dt", "2"}, "--dt: must be more than 0 and at most 1"},
                    BadCommandLine{{"--date", "2026-02-30"}, "--date: "},
                    BadCommandLine{{"--device-id", "a b"}, "--device-id"},
                    BadCommandLine{{"--trace="}, "--trace: needs a non-empty path"},
                    BadCommandLine{{"--headless=yes"}, "--headless: takes no value"},
                    BadCommandLine{{"--frames", "5", "--frames", "6"}, "--frames: given twice"},
                    BadCommandLine{{"--headless", "--window", "--frames", "1"}, "exclude each other"},
                    BadCommandLine{{"--headless", "--frames", "1", "--seconds", "1"}, "--frames and --seconds"},
                    BadCommandLine{{"--dt", "0.02"}, "--dt: applies to headless runs only"},
                    BadCommandLine{{"--headless"}, "the run needs an end"},
                    BadCommandLine{{"--score-server", "ftp://scores.example/"}, "--score-server: 'ftp://"},
                    BadCommandLine{{"--score-server", "scores.example"}, "not an http:// or https://"},
                    BadCommandLine{{"--score-server", "http:///x"}, "names no host"},
                    BadCommandLine{{"--score-server", "http://a b/"}, "holds a blank"},
                    BadCommandLine{{"--score-server", "http://a/?x=1"}, "a query"},
                    BadCommandLine{{"--offline", "--score-server", "embedded"}, "--offline and --score-server"}));

}  // namespace
}  // namespace orchard
