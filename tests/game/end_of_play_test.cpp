// How a play ends on the real level scene: one game over per play whatever the knives do in the half
// second before its panel, the bomb that takes the last life still explodes, and the warning tick
// stops at every end of play.

#include <string>

#include <gtest/gtest.h>

#include "platform/audio/audio_source.hpp"
#include "platform/render/camera_shake.hpp"
#include "platform/ui/slider.hpp"
#include "tests/game/ring_staging.hpp"

namespace orchard {
namespace {

class EndOfPlayScenario : public RingScene {
 protected:
  // A play with no ring (every throw misses) and one life left.
  void StartOnTheLastLife() {
    Start();
    StartPlayWithoutRing();
    lives().ReductLife(lives().maxLife - 1);
  }
  GameObject& Panel() { return Ui("GameOver"); }
};

TEST_F(EndOfPlayScenario, ATapInTheGameOverWaitThrowsNothingAndTheGameOverHappensOnce) {
  // The last knife misses; its successor already waits; taps every frame of the half second before
  // the panel throw nothing, and the play ends in one "游戏结束", one interstitial request, one panel.
  StartOnTheLastLife();
  const int adverts = LogCount("此处有广告");
  Tap();
  ASSERT_TRUE(RunUntil([&] { return gm().gameOverPending; }, 90));
  ASSERT_FALSE(knife().clicked) << "the successor waits";
  while (!Panel().activeSelf() && Seconds() < 30) Tap();
  EXPECT_EQ(Throws(), 1);
  Frames(120);
  EXPECT_EQ(LogCount("游戏结束"), 1);
  EXPECT_EQ(LogCount("此处有广告") - adverts, 1);
  EXPECT_FALSE(gm().gameOverPending);
}

TEST_F(EndOfPlayScenario, TwoKnivesMissingAfterTheLastLifeEndThePlayOnce) {
  // A second knife is thrown before the first one's miss is seen: both miss, one game over follows.
  StartOnTheLastLife();
  Tap();
  ASSERT_TRUE(RunUntil([&] { return !knife().clicked; }, 30));
  ASSERT_FALSE(gm().gameOverPending) << "the second throw must come before the first miss";
  Tap();
  ASSERT_EQ(Throws(), 2);
  Frames(150);
  EXPECT_TRUE(Panel().activeSelf());
  EXPECT_EQ(LogCount("游戏结束"), 1);
}

TEST_F(EndOfPlayScenario, TheTimeRunningOutBehindAPendingGameOverAddsNothing) {
  // The last life goes, then the time runs out while the panel is on its way: still one game over.
  StartOnTheLastLife();
  Tap();
  ASSERT_TRUE(RunUntil([&] { return gm().gameOverPending; }, 90));
  knife().SetGameOver();
  Frames(120);
  EXPECT_EQ(LogCount("游戏结束"), 1);
}

TEST_F(EndOfPlayScenario, TheBombThatTakesTheLastLifeExplodes) {
  // A bomb across the knife's line with one life left: the blast (effect, log line, its children
  // gone, shake) happens as with lives to spare, and the game over follows.
  StartOnTheLastLife();
  GameObject& bomb = *runtime().scene().Instantiate(Modules::listBooms[0], {0, 0.5f, 0}, {0, 0, 0});
  ASSERT_GT(bomb.transform().childCount(), 0);
  Frames(2);
  Tap();
  ASSERT_TRUE(RunUntil([&] { return gm().gameOverPending; }, 90));
  EXPECT_EQ(LogCount("Xu ly boom no"), 1);
  EXPECT_EQ(bomb.transform().childCount(), 0);
  EXPECT_GT(runtime().scene().FindObjectOfType<CameraShake>()->shakeCount(), 0);
  ASSERT_TRUE(RunUntil([&] { return Panel().activeSelf(); }, 60));
}

class WarningTick;

// Each way a play ends, started while the warning ticks.
struct PlayEnd {
  const char* name;
  void (*end)(WarningTick&);
};

class WarningTick : public EndOfPlayScenario, public ::testing::WithParamInterface<PlayEnd> {
 public:
  void RunOut() { timer().timeRun = 0.2f; }
  void LoseTheLastLife() {
    lives().ReductLife(lives().maxLife - 1);
    Tap();
  }
  void CompleteTheLevel() {
    gm().LevelSlider->SetValue(1);
    gm().SliderSet(1);
  }
  void Leave() { gm().ButHomeClick(); }
};

TEST_P(WarningTick, StopsAtTheEndOfPlay) {
  // Ten seconds are left, the warning ticks; the play ends; two seconds later no tick is heard.
  Start();
  StartPlayWithoutRing();
  timer().timeRun = 5;
  Frames(2);
  AudioSource& warning = *timer().GetComponent<AudioSource>();
  ASSERT_TRUE(warning.isPlaying());
  GetParam().end(*this);
  Frames(120);
  EXPECT_FALSE(warning.isPlaying()) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    EveryEnd, WarningTick,
    ::testing::Values(PlayEnd{"time up", [](WarningTick& s) { s.RunOut(); }},
                      PlayEnd{"last life", [](WarningTick& s) { s.LoseTheLastLife(); }},
                      PlayEnd{"level complete", [](WarningTick& s) { s.CompleteTheLevel(); }},
                      PlayEnd{"exit", [](WarningTick& s) { s.Leave(); }}),
    [](const ::testing::TestParamInfo<PlayEnd>& info) {
      std::string name = info.param.name;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

}  // namespace
}  // namespace orchard
