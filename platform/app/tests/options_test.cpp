/*
 * Checks how an argument list becomes an AppOptions, and which message a bad list gives. Accepted
 * lines are compared field by field, while refused ones are table rows pairing arguments with a
 * piece of the UsageError text they must raise. The later tests pass a second set of options
 * declared by a product, whose handlers write into the object that declares them, so a fresh
 * object is built for each parse. The last test reads the usage text, where the order of the
 * entries matters.
 */
#include "platform/app/options.hpp"

#include <gtest/gtest.h>

namespace orchard {
namespace {

// Gives a braced list a concrete type, so that it can be passed on or looped over. The views are
// copied but not their characters, which is fine here because the callers pass string literals,
// and these live as long as the program.
std::vector<std::string_view> Words(std::initializer_list<std::string_view> words) { return words; }

TEST(CommandLine, EveryOptionIsReadIntoItsTypedField) {
  AppOptions o = ParseCommandLine(Words({"--headless", "--seed", "42", "--frames=300", "--dt", "0.02", "--script",
                                         "play.txt", "--trace", "out.jsonl", "--data-dir", "/tmp/d", "--date",
                                         "2026-12-24", "--device-id", "dev_1-A", "--scene", "scenes/level.json"}));
  EXPECT_TRUE(o.headless);
  // An empty optional compares unequal to any number, so a seed that was not read fails here
  // without a has_value check.
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.frames, 300);
  EXPECT_DOUBLE_EQ(o.frameSeconds, 0.02);
  EXPECT_EQ(o.script, std::filesystem::path("play.txt"));
  EXPECT_EQ(o.trace, std::filesystem::path("out.jsonl"));
  EXPECT_EQ(o.dataDir, std::filesystem::path("/tmp/d"));
  // ASSERT rather than EXPECT, because the next check dereferences the optional.
  ASSERT_TRUE(o.date.has_value());
  EXPECT_EQ(*o.date, (CalendarDate{2026, 12, 24}));
  EXPECT_EQ(o.deviceId, "dev_1-A");
  EXPECT_EQ(o.scene, "scenes/level.json");
}

TEST(CommandLine, DefaultsAreAWindowOnTheDefaultScene) {
  AppOptions o = ParseCommandLine({});
  EXPECT_FALSE(o.headless);
  // The seed stays empty instead of taking a default number, so "not given" can be told from any
  // seed the user types.
  EXPECT_FALSE(o.seed.has_value());
  EXPECT_DOUBLE_EQ(o.frameSeconds, 1.0 / 60);
  EXPECT_EQ(o.scene, kDefaultScene);
  EXPECT_TRUE(ParseCommandLine(Words({"--help"})).help);
  EXPECT_TRUE(ParseCommandLine(Words({"--headless", "--help"})).help) << "--help wins over a run with no end";
}

// One refused command line. `expected` is matched as a substring, so a row may pin only the
// option's name, as the "--date: " row does for 30 February.
struct BadCommandLine {
  std::vector<std::string_view> arguments;
  std::string expected;  // part of the message
};

class CommandLineErrors : public testing::TestWithParam<BadCommandLine> {};

TEST_P(CommandLineErrors, NameTheOptionAndTheProblem) {
  try {
    ParseCommandLine(GetParam().arguments);
    // Reached only when nothing was thrown. An exception of a type other than UsageError is not
    // caught below, and GoogleTest then reports the row as failed.
    FAIL() << "accepted";
  } catch (const UsageError& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().expected), std::string::npos) << error.what();
  }
}

// Rows about one bad value in a headless run carry the rest of a valid line, so that only the
// intended problem is present: "--dt 0" comes with "--headless --frames 1" because --dt needs a
// headless run and such a run needs an end. "--seed -1" shows that a word starting with a dash is
// still taken as the value, and "--trace=" that an empty value is a different error from a missing
// one.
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
                    BadCommandLine{{"--headless"}, "the run needs an end"}));

// A product's options as a plugin declares them: a flag that excludes a value option, and a value option
// that refuses a bad value; what they take is kept here.
struct ProductCommandLine {
  bool flag = false;
  std::string value;
  // --solo alone declares the exclusion, yet it holds whichever of the two options comes first on
  // the command line.
  std::vector<ProductOption> options{
      {.name = "--solo",
       .take = [this](std::string_view, std::string_view) { flag = true; },
       .excludes = {"--peer"},
       .usage = "  --solo              play alone\n"},
      {.name = "--peer",
       .takesValue = true,
       .take =
           [this](std::string_view option, std::string_view text) {
             // "--peer=" gets as far as this handler with an empty text, while a bare "--peer" is
             // refused earlier with "needs a value".
             if (text.empty()) throw UsageError(std::string(option) + ": needs an address");
             value = text;
           },
       .usage = "  --peer ADDRESS      play with ADDRESS\n"},
  };
  // Declaring the copy constructor below suppresses the implicit default one, so it has to be
  // asked for. A copy's handlers would still write into the object it was copied from.
  ProductCommandLine() = default;
  ProductCommandLine(const ProductCommandLine&) = delete;  // the handlers hold `this`
};

TEST(CommandLine, AProductsOptionsAreReadBesideTheAppsInBothForms) {
  for (const auto& arguments : {Words({"--peer", "host:1", "--headless", "--frames", "1"}),
                                Words({"--headless", "--peer=host:1", "--frames=1"})}) {
    ProductCommandLine product;
    const AppOptions o = ParseCommandLine(arguments, product.options);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 1);
    EXPECT_EQ(product.value, "host:1");
    EXPECT_FALSE(product.flag);
  }
  ProductCommandLine flag;
  ParseCommandLine(Words({"--solo"}), flag.options);
  EXPECT_TRUE(flag.flag);
  ProductCommandLine help;
  EXPECT_TRUE(ParseCommandLine(Words({"--solo", "--peer", "x", "--help"}), help.options).help)
      << "--help wins over options that exclude each other";
}

// The expected texts also fix which error wins when a line has several. "--headless --solo --peer
// a" has no end to its run either, but the exclusion is what gets reported.
TEST(CommandLine, AProductsOptionsFailByTheAppsRules) {
  const std::vector<BadCommandLine> cases = {
      {{"--peer"}, "--peer: needs a value"},
      {{"--peer="}, "--peer: needs an address"},
      {{"--solo=yes"}, "--solo: takes no value"},
      {{"--peer", "a", "--peer=b"}, "--peer: given twice"},
      {{"--solo", "--peer", "a"}, "--solo and --peer exclude each other"},
      {{"--peer", "a", "--solo"}, "--solo and --peer exclude each other"},
      // The app's own exclusions come first, its needs after the product's exclusions.
      {{"--headless", "--window", "--solo", "--peer", "a"}, "--headless and --window exclude each other"},
      {{"--headless", "--solo", "--peer", "a"}, "--solo and --peer exclude each other"},
      {{"--lonely"}, "unknown option '--lonely'"},
  };
  for (const BadCommandLine& c : cases) {
    ProductCommandLine product;
    try {
      ParseCommandLine(c.arguments, product.options);
      // ADD_FAILURE lets the loop go on to the remaining rows, where FAIL would leave the test at
      // the first accepted one.
      ADD_FAILURE() << testing::PrintToString(c.arguments) << " accepted";
    } catch (const UsageError& error) {
      EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
    }
  }
}

// The first three names clash with the app's own options and "--solo" with one the product already
// has. The argument list is empty, so the clash must be found from the declarations alone, even if
// nobody types the option.
TEST(CommandLine, AProductOptionNamedLikeAnotherIsAFaultOfTheProgram) {
  for (const char* name : {"--seed", "--headless", "--help", "--solo"}) {
    ProductCommandLine product;
    product.options.push_back({.name = name});
    EXPECT_THROW(ParseCommandLine({}, product.options), std::logic_error) << name;
  }
}

TEST(CommandLine, HelpListsTheProductsOptionsAfterTheAppsAndHelpLast) {
  ProductCommandLine product;
  const std::string text = UsageText(product.options);
  const std::size_t scene = text.find("  --scene FILE"), solo = text.find("  --solo              play alone\n"),
                    peer = text.find("  --peer ADDRESS      play with ADDRESS\n"), help = text.find("  --help");
  ASSERT_NE(solo, std::string::npos) << text;
  ASSERT_NE(peer, std::string::npos) << text;
  // A missing --scene entry fails here too, since npos is larger than any position found.
  EXPECT_LT(scene, solo);
  EXPECT_LT(solo, peer);
  EXPECT_LT(peer, help);
  // The substring runs to the end of the text, so this also proves that nothing follows the --help
  // entry.
  EXPECT_EQ(text.substr(help), "  --help              print this text\n");
}

}  // namespace
}  // namespace orchard
