/*
 * Checks how pointer, key and text input behave across frames, and that key names convert both
 * ways. Each InputState test opens a frame with BeginFrame, feeds events in and queries the same
 * object; the next BeginFrame drops the edges and typed text, while held state and pointer
 * position carry over.
 */
#include "platform/input/input_state.hpp"

#include <gtest/gtest.h>

namespace orchard {
namespace {

// A press is seen in its own frame only; the held state lasts until the release.
TEST(InputState, PressAndReleaseAreEdgesOfOneFrame) {
  InputState input;
  input.BeginFrame();
  input.PressPointer({270, 400});
  EXPECT_TRUE(input.pointerDown());
  EXPECT_TRUE(input.pointerHeld());
  EXPECT_EQ(input.pointerPosition(), (Vec2{270, 400}));

  input.BeginFrame();
  EXPECT_FALSE(input.pointerDown());
  EXPECT_TRUE(input.pointerHeld());
  input.ReleasePointer({280, 410});
  EXPECT_TRUE(input.pointerUp());
  EXPECT_FALSE(input.pointerHeld());
  EXPECT_EQ(input.pointerPosition(), (Vec2{280, 410}));

  input.BeginFrame();
  EXPECT_FALSE(input.pointerUp());
  EXPECT_EQ(input.pointerPosition(), (Vec2{280, 410})) << "the position outlives the frame";
}

// A release with nothing held is not a release: no click may fire from it.
TEST(InputState, ReleaseWithoutPressIsIgnored) {
  InputState input;
  input.BeginFrame();
  input.ReleasePointer({1, 2});
  EXPECT_FALSE(input.pointerUp());
  // The ignored release does not move the pointer either: the position is still the starting one,
  // not {1, 2}.
  EXPECT_EQ(input.pointerPosition(), InputState::kScreenCentre);
}

TEST(InputState, KeysDownLastOneFrameAndHeldUntilReleased) {
  InputState input;
  input.BeginFrame();
  input.PressKey(Key::Escape);
  input.AddText("刀");
  EXPECT_TRUE(input.keyDown(Key::Escape));
  EXPECT_FALSE(input.keyDown(Key::Space));
  // This one ends the test on failure, because the next line indexes the first element.
  ASSERT_EQ(input.textInput().size(), 1u);
  EXPECT_EQ(input.textInput()[0], "刀");

  input.BeginFrame();
  EXPECT_FALSE(input.keyDown(Key::Escape));
  EXPECT_TRUE(input.keyHeld(Key::Escape));
  EXPECT_TRUE(input.textInput().empty());
  input.ReleaseKey(Key::Escape);
  EXPECT_FALSE(input.keyHeld(Key::Escape));
}

TEST(KeyNames, EveryKeyRoundTripsAndUnknownNamesAreEmpty) {
  for (Key key : {Key::Space, Key::Escape, Key::Return, Key::Backspace, Key::Delete, Key::Tab, Key::BackTab, Key::Left, Key::Right,
                  Key::Up, Key::Down, Key::Home, Key::End, Key::F11}) {
    auto parsed = KeyFromName(KeyName(key));
    // Stops on a name that does not parse, since the next line dereferences the optional.
    ASSERT_TRUE(parsed.has_value()) << KeyName(key);
    EXPECT_EQ(*parsed, key);
    // The name must also occur in the KnownKeyNames text; a substring match is enough.
    EXPECT_NE(KnownKeyNames().find(KeyName(key)), std::string_view::npos);
  }
  EXPECT_FALSE(KeyFromName("Escape").has_value()) << "names are lower case";
  EXPECT_FALSE(KeyFromName("").has_value());
}

}  // namespace
}  // namespace orchard
