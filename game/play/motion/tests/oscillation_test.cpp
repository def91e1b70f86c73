// The per-axis oscillation of the trigonometric motions.

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "game/play/motion/oscillation.hpp"

namespace orchard {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The base is fixed in the test body, so want holds the whole resulting position and not just the
// offset.
struct OscillationCase {
  const char* what;
  AxisWaves waves;
  Vec3 amplitude;
  Vec3 frequency;
  float t;
  Vec3 want;  // around the base (1, 2, 3)
};

class OscillationTest : public testing::TestWithParam<OscillationCase> {};

TEST_P(OscillationTest, BasePlusWaveTimesAmplitude) {
  const OscillationCase& c = GetParam();
  const Vec3 got = Oscillate({1, 2, 3}, c.amplitude, c.frequency, c.t, c.waves);
  // The tolerance is needed because kPi is a rounded float: its sine is close to 0 but not exactly
  // 0.
  EXPECT_NEAR(got.x, c.want.x, 1e-4f) << c.what;
  EXPECT_NEAR(got.y, c.want.y, 1e-4f) << c.what;
  EXPECT_NEAR(got.z, c.want.z, 1e-4f) << c.what;
}

constexpr AxisWaves kSine{};
// Cosine on y runs a quarter turn ahead of the sine on x, which makes the pair trace a circle.
constexpr AxisWaves kCircular{Wave::Sine, Wave::Cosine, Wave::Sine};
constexpr AxisWaves kTangent{Wave::Tangent, Wave::Tangent, Wave::Tangent};

// In the sine peak row, x is 1 + sin(π/2) × 2 = 3. In the last row, x is 1 + sin(π/2) = 2, y stays
// 2 because sin(π) is 0, and z stays 3 because its frequency is 0.
INSTANTIATE_TEST_SUITE_P(
    Table, OscillationTest,
    testing::Values(
        OscillationCase{"zero amplitude pins the base", kSine, {0, 0, 0}, {5, 5, 5}, 0.7f, {1, 2, 3}},
        OscillationCase{"sine peak at a quarter turn", kSine, {2, 0, 0}, {kPi / 2, 0, 0}, 1.0f, {3, 2, 3}},
        OscillationCase{"sine at t=0 is the base", kSine, {2, 2, 2}, {1, 1, 1}, 0.0f, {1, 2, 3}},
        OscillationCase{"circular: y starts at the top", kCircular, {1, 1, 0}, {1, 1, 0}, 0.0f, {1, 3, 3}},
        OscillationCase{"circular: a quarter turn later x is at the side", kCircular, {1, 1, 0}, {1, 1, 0}, kPi / 2,
                        {2, 2, 3}},
        OscillationCase{"tangent at π/4 is one amplitude", kTangent, {1, 1, 1}, {1, 1, 1}, kPi / 4, {2, 3, 4}},
        OscillationCase{"per-axis frequencies", kSine, {1, 1, 1}, {kPi / 2, kPi, 0}, 1.0f, {2, 2, 3}}));

TEST(Oscillation, CircularMovementWithEqualAxesStaysOnACircle) {
  // Each step moves the phase by 0.37 × 2 = 0.74, so the samples fall on many different points
  // over about three turns.
  for (float t = 0; t < 10; t += 0.37f) {
    const Vec3 p = Oscillate({0, 0, 0}, {1.5f, 1.5f, 0}, {2, 2, 0}, t, kCircular);
    EXPECT_NEAR(std::hypot(p.x, p.y), 1.5f, 1e-4f) << "t=" << t;
  }
}

TEST(Oscillation, TangentRunsOffNearItsPoleAndChangesSignPastIt) {
  // Close to the pole the tangent is about 1 divided by the distance to it: roughly 100 at 0.01
  // short, 1000 at 0.001 short and -1000 at 0.001 past. The bounds of 50 and -500 leave half of
  // that as room for float rounding of the angle.
  const float pole = kPi / 2;
  const float before = Oscillate({0, 0, 0}, {1, 0, 0}, {1, 0, 0}, pole - 0.01f, kTangent).x;
  const float nearer = Oscillate({0, 0, 0}, {1, 0, 0}, {1, 0, 0}, pole - 0.001f, kTangent).x;
  const float after = Oscillate({0, 0, 0}, {1, 0, 0}, {1, 0, 0}, pole + 0.001f, kTangent).x;
  EXPECT_GT(before, 50);
  EXPECT_GT(nearer, before);
  EXPECT_LT(after, -500);
}

// The two small vectors lie on either side of the 1e-10 limit. The last case shows that a negative
// component counts by its size, since it is squared.
TEST(Oscillation, ZeroVectorGuard) {
  EXPECT_TRUE(IsZeroVector({0, 0, 0}));
  EXPECT_TRUE(IsZeroVector({5e-6f, 0, 0}));   // squared 2.5e-11
  EXPECT_FALSE(IsZeroVector({2e-5f, 0, 0}));  // squared 4e-10
  EXPECT_FALSE(IsZeroVector({0, 0, -1}));
}

}  // namespace
}  // namespace orchard
