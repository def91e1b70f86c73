// The knife on the real level scene: starting a play, throwing, the next knife, misses and the game over.

#include <gtest/gtest.h>

#include "platform/anim/animator.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/ui/text.hpp"
#include "tests/game/level_fixture.hpp"

namespace orchard {
namespace {

class KnifeScenario : public LevelScene {};

TEST_F(KnifeScenario, FirstTapStartsThePlayAndTheSecondThrows) {
  // A fresh install: the first tap starts the timer and sets the camera's "Playable"; only the second throws.
  Start();
  Frames(2);
  Tap();
  EXPECT_EQ(knife().Playable, 1);
  EXPECT_FALSE(knife().clicked);
  EXPECT_TRUE(timer().timeStart);
  EXPECT_FLOAT_EQ(timer().timeRun, timer().timeMax);
  EXPECT_EQ(Find("CamShake/Main Camera").GetComponent<Animator>()->GetInteger("Playable"), 1);
  Tap();
  EXPECT_TRUE(knife().clicked);
}

TEST_F(KnifeScenario, TwoTapsATenthOfASecondApartThrowOneKnifeAndTheNextWaitsAtItsPlace) {
  // Two quick taps: one knife flies; 0.2 s after the throw a knife named "刀" waits at (0, −2.5, 0).
  Start();
  Frames(2);
  Tap();
  Tap();
  KnifeScript* thrown = &knife();
  ASSERT_TRUE(thrown->clicked);
  const float thrownAt = Seconds();
  Frames(5);
  Tap();
  EXPECT_EQ(&knife(), thrown) << "no second knife exists before 0.2 s";
  ASSERT_TRUE(RunUntil([&] { return &knife() != thrown; }, 30));
  EXPECT_NEAR(Seconds() - thrownAt, 0.2f, 0.5f / 60);
  EXPECT_EQ(knife().gameObject().name, "刀");
  EXPECT_FALSE(knife().clicked);
  const Vec3 at = knife().transform().position();
  EXPECT_FLOAT_EQ(at.x, 0);
  EXPECT_FLOAT_EQ(at.y, -2.5f);
  EXPECT_TRUE(knife().GetComponent<SpriteRenderer>()->enabled());
}

TEST_F(KnifeScenario, AKnifeThatCutsNothingCostsALifeWithTheMissOverlayWellWithinASecond) {
  // With no ring on screen a thrown knife reaches the end-of-flight trigger uncut: "未命中", one life.
  Start();
  Frames(2);
  Tap();
  Tap();
  const float thrownAt = Seconds();
  ASSERT_TRUE(RunUntil([&] { return lives().indexNow == 1; }, 60));
  EXPECT_LT(Seconds() - thrownAt, 1.0f);
  GameObject& vignette = Ui("Vignette");
  EXPECT_TRUE(vignette.activeSelf());
  EXPECT_EQ(vignette.GetComponentInChildren<Text>(true)->text, "未命中");
  EXPECT_FALSE(lives().CheckGameOver());
}

TEST_F(KnifeScenario, TheLastLifeOpensTheGameOverPanelHalfASecondLaterWithTheRightReviveButtons) {
  // Three misses in a row: the timer stops, taps are ignored, and 0.5 s later the panel offers both revives.
  Start();
  Frames(2);
  Tap();
  const int maxLife = lives().maxLife;
  for (int miss = 0; miss < maxLife; ++miss) {
    ASSERT_TRUE(RunUntil([&] { return !knife().clicked && !knife().cantPlay; }, 120));
    Tap();
    ASSERT_TRUE(RunUntil([&] { return lives().indexNow == miss + 1; }, 120)) << "miss " << miss;
  }
  const float lastLifeAt = Seconds();
  EXPECT_TRUE(lives().CheckGameOver());
  EXPECT_FALSE(timer().timeStart);
  GameObject& panel = Ui("GameOver");
  ASSERT_TRUE(RunUntil([&] { return panel.activeSelf(); }, 60));
  EXPECT_NEAR(Seconds() - lastLifeAt, 0.5f, 1.5f / 60);
  EXPECT_TRUE(panel.transform().GetChild(1)->gameObject().activeSelf()) << "video revives remain";
  GameObject& coinRevive = panel.transform().GetChild(4)->gameObject();
  EXPECT_TRUE(coinRevive.activeSelf());
  EXPECT_EQ(coinRevive.transform().GetChild(0)->gameObject().GetComponent<Text>()->text, "10 金币?");
}

}  // namespace
}  // namespace orchard
