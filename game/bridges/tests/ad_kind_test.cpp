// The host's kind text: what counts as a kind number and what does not.

#include <gtest/gtest.h>

#include "game/bridges/ad_kind.hpp"

namespace orchard {
namespace {

// Both ends of the 32-bit range must pass, and "007" must read as decimal 7, leading zeros
// ignored.
TEST(AdKindNumber, DecimalIntegersWithWhiteSpaceAroundAndOneSignAreNumbers) {
  const struct {
    const char* text;
    int32_t number;
  } cases[] = {{"1", 1},     {" 1 ", 1},   {"\t1\r\n", 1},         {"+1", 1},          {"-1", -1},
               {"0", 0},     {"007", 7},   {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN}, {" +0 ", 0}};
  for (const auto& c : cases) EXPECT_EQ(ParseAdKindNumber(c.text), c.number) << '"' << c.text << '"';
}

// 2147483648 is one past the largest value, and the last text is a full-width digit, whose bytes
// are not the ASCII "1".
TEST(AdKindNumber, EverythingElseIsNoNumber) {
  for (const char* text : {"", " ", "abc", "1a", "a1", "1 1", "1.0", "1e0", "0x1", "+", "-", "+-1", "--1", "++1",
                           "2147483648", "-2147483649", "99999999999999999999", "１"})
    EXPECT_EQ(ParseAdKindNumber(text), std::nullopt) << '"' << text << '"';
}

// 7 is no declared kind, so NameOf falls past its switch and returns the number as text.
TEST(AdKindNumber, KindsAreNamedAsDeclared) {
  EXPECT_EQ(NameOf(AndroidToolEnum::None), "None");
  EXPECT_EQ(NameOf(AndroidToolEnum::VideoClick), "VideoClick");
  EXPECT_EQ(NameOf(static_cast<AndroidToolEnum>(7)), "7");
}

}  // namespace
}  // namespace orchard
