// The autoplay's line-of-flight rule: throw when a fruit and no bomb lies across the predicted path.

#include <gtest/gtest.h>

#include "game/autoplay/flight_line.hpp"

namespace orchard {
namespace {

KnifeFlight Flight() {
  KnifeFlight flight;
  flight.start = {0, -2.5f};
  flight.speed = 26;
  flight.halfWidth = 0.1f;
  flight.bombMargin = 0.2f;
  flight.fruitInset = 0.1f;
  return flight;
}

FlightTarget Still(float x, float y, bool bomb = false) { return {{x, y}, 0.4f, bomb, {0, 1.8f}, 0, {}}; }

TEST(FlightLine, ThrowsOnlyForAFruitOnThePathWithNoBombOnIt) {
  // Targets standing still: what lies across x = 0 above the knife decides.
  const struct {
    const char* what;
    std::vector<FlightTarget> targets;
    bool throws;
  } cases[] = {
      {"nothing", {}, false},
      {"a fruit straight above", {Still(0, 1)}, true},
      {"a fruit whose edge only grazes the path", {Still(0.45f, 1)}, false},
      {"a fruit off to the side", {Still(1.5f, 1)}, false},
      {"a fruit below the knife", {Still(0, -4)}, false},
      {"a bomb straight above", {Still(0, 1, true)}, false},
      {"a fruit and a bomb above it", {Still(0, 1), Still(0, 2.5f, true)}, false},
      {"a fruit and a bomb beside the path", {Still(0, 1), Still(0.8f, 2.5f, true)}, true},
      {"a bomb near enough for its margin", {Still(0, 1), Still(0.65f, 2.5f, true)}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(ThrowCutsAndSparesBombs(Flight(), c.targets), c.throws) << c.what;
}

TEST(FlightLine, ATurningRingCarriesItsTargetsWhileTheKnifeRises) {
  // A fruit a quarter turn away reaches the path when the knife does: predicted where it will be.
  const KnifeFlight flight = Flight();
  // 0.8 units left of a ring centre at 1.8, turning clockwise up to the top (y 2.6), which the knife
  // reaches after (2.6 − (−2.5)) / 26 s.
  const float rise = (2.6f + 2.5f) / flight.speed;
  const float quarterTurnRate = -90 / rise;
  const FlightTarget fruit{{-0.8f, 1.8f}, 0.4f, false, {0, 1.8f}, quarterTurnRate, {}};
  const Vec2 at = PredictedPosition(flight, fruit);
  EXPECT_NEAR(at.x, 0, 0.15f);
  EXPECT_GT(at.y, 2.2f);
  EXPECT_FALSE(ThrowCutsAndSparesBombs(flight, {Still(-0.8f, 1.8f)}));
  EXPECT_TRUE(ThrowCutsAndSparesBombs(flight, {fruit}));
}

TEST(FlightLine, ATossedFruitIsMetWhereItsDriftTakesIt) {
  // A fruit 0.6 units left of the path at height 2, drifting right: thrown now, the knife meets it only
  // if it drifts fast enough to reach the path in the (2 + 2.5) / 26 s the knife takes to rise.
  const KnifeFlight flight = Flight();
  const float rise = (2 + 2.5f) / flight.speed;
  FlightTarget fruit = Still(-0.6f, 2);
  EXPECT_FALSE(ThrowCutsAndSparesBombs(flight, {fruit}));
  fruit.velocity = {0.6f / rise, 0};
  EXPECT_NEAR(PredictedPosition(flight, fruit).x, 0, 0.01f);
  EXPECT_TRUE(ThrowCutsAndSparesBombs(flight, {fruit}));
  fruit.velocity = {-0.6f / rise, 0};
  EXPECT_FALSE(ThrowCutsAndSparesBombs(flight, {fruit})) << "drifting away";
  // A bomb drifting into the path spares nothing.
  FlightTarget bomb = Still(0.9f, 3, true);
  bomb.velocity = {-0.9f * flight.speed / (3 + 2.5f), 0};
  EXPECT_FALSE(ThrowCutsAndSparesBombs(flight, {Still(0, 1), bomb}));
}

}  // namespace
}  // namespace orchard
