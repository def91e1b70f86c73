/*
 * Feeds small script texts to ParseInputScript and checks what comes back; no command is run. Two
 * tests read the parsed commands: std::get throws when an action holds another command type, so
 * each such check covers the kind of command as well as its value. The table-driven test takes the
 * opposite path, giving one bad text per case and matching the ScriptError it raises. The source
 * name passed to the parser only has to reappear at the front of those messages.
 */
#include "platform/app/input_script.hpp"

#include <gtest/gtest.h>

#include "platform/input/input_state.hpp"

namespace orchard {
namespace {

// The example of the headless driver's documentation, comments and all, parses into these commands.
TEST(InputScript, TheDocumentedExampleParses) {
  InputScript script = ParseInputScript(
      "0.5  tap                     # primary-pointer press at the centre of the play area\n"
      "0.5  tap 270 400             # ... at a screen point\n"
      "\n"
      "# a whole-line comment\n"
      "1.0  key escape              # the device's back key\n"
      "2.0  click Canvas/GameOver/NoThanks   # press the UI button\n"
      "3.0  host AdSuccessCallBack 1         # a text message\n"
      "4.0  screenshot out.png\n"
      "4.0  dump\n"
      "5    pause\n"
      "5.5  resume\n"
      "6    quit",
      "play.txt");
  // Twelve lines of text give ten commands, as the blank line and the whole-line comment yield
  // none. The assertion is fatal because the checks below index up to c[9].
  ASSERT_EQ(script.commands.size(), 10u);
  const auto& c = script.commands;
  // A tap without coordinates still carries a point, the screen centre.
  EXPECT_EQ(std::get<TapCommand>(c[0].action).point, InputState::kScreenCentre);
  EXPECT_EQ(c[0].due, Time::TicksFromSeconds(0.5));
  EXPECT_EQ(std::get<TapCommand>(c[1].action).point, (Vec2{270, 400}));
  EXPECT_EQ(std::get<KeyCommand>(c[2].action).key, Key::Escape);
  EXPECT_EQ(c[2].line, 5);
  EXPECT_EQ(std::get<ClickCommand>(c[3].action).path, "Canvas/GameOver/NoThanks");
  EXPECT_EQ(std::get<HostCommand>(c[4].action).method, "AdSuccessCallBack");
  EXPECT_EQ(std::get<HostCommand>(c[4].action).text, "1");
  EXPECT_EQ(std::get<ScreenshotCommand>(c[5].action).file, std::filesystem::path("out.png"));
  EXPECT_TRUE(std::holds_alternative<DumpCommand>(c[6].action));
  EXPECT_TRUE(std::holds_alternative<PauseCommand>(c[7].action));
  EXPECT_TRUE(std::holds_alternative<ResumeCommand>(c[8].action));
  EXPECT_TRUE(std::holds_alternative<QuitCommand>(c[9].action));
  EXPECT_EQ(c[9].due, Time::TicksFromSeconds(6));
}

TEST(InputScript, PathsKeepInnerSpacesAndHostWordsJoinWithOneSpace) {
  // The first two lines end in \r\n and the last has no line end. A carriage return kept by the
  // parser would show up in the path or in the text "1.2 beta".
  InputScript script = ParseInputScript("1 click Canvas/Shop Panel/Buy 刀\r\n2 host SetVersion  1.2   beta\r\n3 host Ping",
                                        "s");
  ASSERT_EQ(script.commands.size(), 3u);
  EXPECT_EQ(std::get<ClickCommand>(script.commands[0].action).path, "Canvas/Shop Panel/Buy 刀");
  EXPECT_EQ(std::get<HostCommand>(script.commands[1].action).text, "1.2 beta");
  // A method with no words after it is valid and gets an empty text; a host command without a
  // method is an error, as the table below shows.
  EXPECT_EQ(std::get<HostCommand>(script.commands[2].action).text, "");
}

struct BadScript {
  std::string text;
  std::string expected;  // the whole "source:line: " prefix and part of the problem
};

class InputScriptErrors : public testing::TestWithParam<BadScript> {};

TEST_P(InputScriptErrors, StopAtTheLineAndSayWhatIsWrong) {
  try {
    ParseInputScript(GetParam().text, "play.txt");
    FAIL() << "accepted";
  } catch (const ScriptError& error) {
    // A substring match lets the message continue past the expected part, such as the rest of a
    // list of known names.
    EXPECT_NE(std::string(error.what()).find(GetParam().expected), std::string::npos) << error.what();
  }
}

// Several rows sit next to an accepted input. Time 1 after time 2 is refused, while the two taps
// at 0.5 in the first test pass; x 1081 is one past the limit of 1080; "Escape" fails where
// "escape" parses, so case matters. In the click row the trailing comment must not be taken for a
// path.
INSTANTIATE_TEST_SUITE_P(
    Table, InputScriptErrors,
    testing::Values(BadScript{"1 jump", "play.txt:1: unknown command 'jump' (known: click, dump, host"},
                    BadScript{"\n\n1.5", "play.txt:3: a command must follow the time"},
                    BadScript{"soon tap", "play.txt:1: 'soon' is not a time"},
                    BadScript{"-1 tap", "play.txt:1: time -1 is outside"},
                    BadScript{"inf tap", "play.txt:1: 'inf' is not a time"},
                    BadScript{"2 tap\n1 tap", "play.txt:2: time 1 is earlier than the line before"},
                    BadScript{"1 tap 100", "play.txt:1: tap takes no point or two numbers"},
                    BadScript{"1 tap 100 200 300", "play.txt:1: tap takes no point or two numbers"},
                    BadScript{"1 tap 1081 5", "play.txt:1: tap: x 1081 is outside the reference screen (0 to 1080)"},
                    BadScript{"1 tap 5 -1", "play.txt:1: tap: y -1 is outside"},
                    BadScript{"1 tap 5 y", "play.txt:1: tap: y 'y' is not a number"},
                    BadScript{"1 key", "play.txt:1: key takes one key name"},
                    BadScript{"1 key Escape", "play.txt:1: unknown key 'Escape' (known: space, escape"},
                    BadScript{"1 click   # no path", "play.txt:1: click needs the path"},
                    BadScript{"1 host", "play.txt:1: host needs a method name"},
                    BadScript{"1 screenshot", "play.txt:1: screenshot needs a file name"},
                    BadScript{"1 dump now", "play.txt:1: dump takes no arguments"},
                    BadScript{"1 quit 0", "play.txt:1: quit takes no arguments"}));

}  // namespace
}  // namespace orchard
