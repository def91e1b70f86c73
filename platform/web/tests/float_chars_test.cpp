#include "platform/web/compat/float_chars.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace orchard::web_compat {
namespace {

template <class Float>
std::string Standard(Float value) {
  std::array<char, 64> text{};
  auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  return std::string(text.data(), result.ptr);
}

// The browser's shortest texts are the standard library's, on the values where the notations change over
// and on values from the whole range of bit patterns.
TEST(WebFloatChars, ShortestTextIsTheStandardOne) {
  const double doubles[] = {0.0, -0.0, 1.0, -1.5, 0.1, 0.2, 1.0 / 3, 100, 1e15, 1e16, 1e17, 1e20, 1e21, 123456789012,
                            1e-4, 1e-5, 0.001, 1.5e-7, 5e-324, std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::min(), 0.30000000000000004, 9007199254740993.0};
  for (double value : doubles) EXPECT_EQ(Shortest(value), Standard(value)) << value;
  const float floats[] = {0.2f, 0.1f, 1.0f / 60, 1.0f / 144, 16.6666667f, 1e7f, 1e8f, 3.4e38f, 1e-45f, 0.35f, 2.5f};
  for (float value : floats) EXPECT_EQ(Shortest(value), Standard(value)) << value;

  std::mt19937_64 bits(13);
  for (int i = 0; i < 20000; ++i) {
    auto d = std::bit_cast<double>(bits());
    auto f = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
    if (std::isfinite(d)) {
      ASSERT_EQ(Shortest(d), Standard(d));
    }
    if (std::isfinite(f)) {
      ASSERT_EQ(Shortest(f), Standard(f));
    }
  }
}

// Reading takes and refuses what the standard from_chars does, and stops where it stops.
TEST(WebFloatChars, ParsingMatchesTheStandardOne) {
  const std::string texts[] = {"0.5", "-2.25", "1e3", ".5", "7.", "12abc", "", "-", "+1", " 1", "0x1p3",
                               "1e999", "inf", "-nan", "abc", "3.4028235e38", "1e-400"};
  for (const std::string& text : texts) {
    double ours = -7, standard = -7;
    auto a = Parse(text.data(), text.data() + text.size(), ours);
    auto b = std::from_chars(text.data(), text.data() + text.size(), standard);
    EXPECT_EQ(a.ec, b.ec) << text;
    EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << text;
    if (b.ec == std::errc() && !std::isnan(standard)) {
      EXPECT_EQ(ours, standard) << text;
    }
  }
}

// Fixed and scientific with a precision are printf's texts.
TEST(WebFloatChars, PrecisionFormatsArePrintfs) {
  std::array<char, 64> text{};
  auto fixed = Printed(text.data(), text.data() + text.size(), 1.0 / 3, std::chars_format::fixed, 6);
  EXPECT_EQ(std::string(text.data(), fixed.ptr), "0.333333");
  auto tooSmall = Printed(text.data(), text.data() + 3, 12345.0, std::chars_format::fixed, 2);
  EXPECT_EQ(tooSmall.ec, std::errc::value_too_large);
}

}  // namespace
}  // namespace orchard::web_compat
