// The application pause on the real level scene (window minimised or out of focus, the script's
// pause): game time stops — the timer bar, ring motion, the knife's flight and spin, timed
// invocations, physics — no tap throws, and everything goes on from where it was at the resume.

#include <gtest/gtest.h>

#include "tests/game/ring_staging.hpp"

namespace orchard {
namespace {

class ApplicationPauseScenario : public RingScene {
 protected:
  struct Snapshot {
    float timeRun;
    float ringAngle;
    Vec3 flyingAt;
    float flyingSpin;
    float gameTime;
  };
  Snapshot Take(KnifeScript& flying) {
    return {timer().timeRun, Ring().transform().eulerAngles().z, flying.transform().position(),
            flying.transform().eulerAngles().z, Seconds()};
  }
};

TEST_F(ApplicationPauseScenario, GameTimeStandsStillWhilePausedAndGoesOnWhereItWas) {
  // A knife is thrown and the application pauses 0.05 s later: for two seconds nothing of the play
  // moves, its successor is not made and taps throw nothing; after the resume the successor comes
  // 0.15 s later and the knife, the ring and the timer bar move on from where they stood.
  StartPlayWithRing();
  Tap();
  KnifeScript& flying = knife();
  const ObjectRef flyingObject(&flying.gameObject());
  ASSERT_TRUE(flying.clicked);
  Frames(3);
  runtime().SetApplicationPause(true);
  Frame();
  const Snapshot before = Take(flying);
  for (int i = 0; i < 120; ++i) i % 10 == 0 ? Tap() : Frame();
  ASSERT_TRUE(flyingObject) << "the thrown knife's 1.5 s ran out during the pause";
  const Snapshot paused = Take(flying);
  EXPECT_EQ(paused.timeRun, before.timeRun);
  EXPECT_EQ(paused.ringAngle, before.ringAngle);
  EXPECT_EQ(paused.flyingAt, before.flyingAt);
  EXPECT_EQ(paused.flyingSpin, before.flyingSpin);
  EXPECT_EQ(paused.gameTime, before.gameTime);
  EXPECT_EQ(&knife(), &flying) << "the successor's timed call waits";
  EXPECT_EQ(Throws(), 1);
  runtime().SetApplicationPause(false);
  const float resumedAt = Seconds();
  ASSERT_TRUE(RunUntil([&] { return &knife() != &flying; }, 30));
  EXPECT_NEAR(Seconds() - resumedAt, 0.15f, 0.5f / 60);
  EXPECT_LT(timer().timeRun, before.timeRun);
  EXPECT_GT(timer().timeRun, before.timeRun - 0.5f);
  EXPECT_NE(Ring().transform().eulerAngles().z, before.ringAngle);
  EXPECT_GT(flying.transform().position().y, before.flyingAt.y);
}

}  // namespace
}  // namespace orchard
