// The life row, the timer bar and the toss rings on the real scene.

#include <gtest/gtest.h>

#include "game/play/lives/toss_controller.hpp"
#include "platform/anim/animator.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/ui/ui_image.hpp"
#include "tests/game/level_fixture.hpp"

namespace orchard {
namespace {

class LivesTimerScenario : public LevelScene {
 protected:
  bool IconIn(int index, const char* state) {
    return lives().transform().GetChild(index)->gameObject().GetComponent<Animator>()->IsInState(state);
  }
};

TEST_F(LivesTimerScenario, EachLostLifePlaysOneIconOutNeverPastTheLastAndAResetBringsThemAllBack) {
  // The scene's row of three: counts of 0 or less change nothing; a fourth loss plays nothing.
  Start();
  Frames(2);
  ASSERT_EQ(lives().transform().childCount(), lives().maxLife);
  ASSERT_EQ(lives().maxLife, 3);
  lives().ReductLife(0);
  lives().ReductLife(-2);
  EXPECT_EQ(lives().indexNow, 0);
  lives().ReductLife(1);
  Frame();
  EXPECT_TRUE(IconIn(0, "BGLifePlay"));
  EXPECT_TRUE(IconIn(1, "BGLifeIdle"));
  EXPECT_FALSE(lives().CheckGameOver());
  lives().ReductLife(5);
  EXPECT_EQ(lives().indexNow, 3);
  EXPECT_TRUE(lives().CheckGameOver());
  lives().ReductLife(1);
  EXPECT_EQ(lives().indexNow, 3);
  EXPECT_TRUE(lives().CheckGameOver());
  lives().ResetLife();
  Frame();
  EXPECT_EQ(lives().indexNow, 0);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(IconIn(i, "BGLifeIdle")) << i;
}

TEST_F(LivesTimerScenario, StartingTheBarNeverLowersItAndAnEmptyBarGetsItsFraction) {
  // CallStart keeps whichever is more: what the bar holds, or the fraction asked for.
  Start();
  Frame();
  const struct {
    float before;
    float percent;
    float after;
  } cases[] = {{75, 0.2f, 75}, {0, 0.2f, 30}, {0, 1.0f, 150}, {40, 0, 40}, {149, 1.0f, 150}};
  for (const auto& c : cases) {
    timer().timeRun = c.before;
    timer().CallStart(c.percent);
    EXPECT_FLOAT_EQ(timer().timeRun, c.after) << c.before << " with " << c.percent;
    EXPECT_TRUE(timer().timeStart);
    EXPECT_FLOAT_EQ(timer().timeProcess->fillAmount(), c.after / 150);
  }
}

TEST_F(LivesTimerScenario, AFullBarWarnsAtTenSecondsLeftAndEndsThePlayWhenTimeIsUp) {
  // The default bar: the warning sound 140 s after the start, the knife's game over at 150 s.
  Start();
  Frames(2);
  Tap();
  const float startedAt = Seconds();
  ASSERT_TRUE(RunUntil([&] { return timer().playAudio; }, 150 * 60));
  EXPECT_NEAR(Seconds() - startedAt, 140, 0.05f);
  EXPECT_TRUE(timer().GetComponent<AudioSource>()->isPlaying());
  ASSERT_TRUE(RunUntil([&] { return !timer().timeStart; }, 11 * 60));
  EXPECT_NEAR(Seconds() - startedAt, 150, 0.05f);
  EXPECT_FLOAT_EQ(timer().timeRun, 0);
  EXPECT_TRUE(knife().cantPlay);
  ASSERT_TRUE(RunUntil([&] { return Ui("GameOver").activeSelf(); }, 40));
}

TEST_F(LivesTimerScenario, AStoppedWarningResumesFromWhereItStood) {
  // The bar stops while the warning plays; started again it resumes the sound from the same sample.
  Start();
  Frame();
  timer().timeRun = 8;
  timer().CallStart(0);
  Frames(30);
  AudioSource& warning = *timer().GetComponent<AudioSource>();
  ASSERT_TRUE(warning.isPlaying());
  timer().StopProcess();
  const int32_t stoppedAt = timer().timePause;
  EXPECT_GT(stoppedAt, 0);
  EXPECT_FALSE(warning.isPlaying());
  Frames(10);
  timer().CallStart(0);
  Frame();
  EXPECT_TRUE(warning.isPlaying());
  EXPECT_NEAR(warning.timeSamples(), stoppedAt, 22050 / 30);
}

// A toss ring built in code: `slots` hidden slots whose first child holds `fruitsPerSlot` fruits.
GameObject& BuildTossRing(Runtime& runtime, int slots, int fruitsPerSlot) {
  GameObject* ring = runtime.scene().CreateObject("TossRing");
  for (int i = 0; i < slots; ++i) {
    GameObject* slot = runtime.scene().CreateObject("Slot" + std::to_string(i), &ring->transform());
    slot->AddComponent<Animator>()->SetEnabled(false);
    GameObject* holder = runtime.scene().CreateObject("Fruits", &slot->transform());
    for (int f = 0; f < fruitsPerSlot; ++f) runtime.scene().CreateObject("Fruit", &holder->transform());
    slot->SetActive(false);
  }
  ring->AddComponent<TossController>();
  return *ring;
}

TEST_F(LivesTimerScenario, ATossRingShowsItsSlotsOneASecondUntilEverySlotIsCutEmpty) {
  // Three slots: one is tossed 1 s after the start, another each second; emptied slots drop out, then it stops.
  Start();
  Frame();
  GameObject& ring = BuildTossRing(runtime(), 3, 1);
  TossController& toss = *ring.GetComponent<TossController>();
  Frames(2);
  EXPECT_EQ(toss.indexCanToss.size(), 3u);
  auto shown = [&] {
    int count = 0;
    for (Transform* slot : ring.transform().children()) count += slot->gameObject().activeSelf();
    return count;
  };
  EXPECT_EQ(shown(), 0);
  Frames(60);
  EXPECT_EQ(shown(), 1);
  for (Transform* slot : ring.transform().children())
    if (slot->gameObject().activeSelf()) {
      EXPECT_TRUE(slot->gameObject().GetComponent<Animator>()->enabled());
    }
  for (Transform* slot : ring.transform().children()) runtime().scene().Destroy(slot->GetChild(0)->GetChild(0)->gameObject());
  Frames(120);
  EXPECT_TRUE(toss.indexCanToss.empty());
  EXPECT_FALSE(toss.IsInvoking("TossFruits"));
}

TEST_F(LivesTimerScenario, ATossRingEmptyAtItsStartTakesOneStepAndFallsSilent) {
  // Slots without fruits: the first scheduled step finds nothing and schedules no other.
  Start();
  Frame();
  GameObject& ring = BuildTossRing(runtime(), 2, 0);
  Frames(70);
  EXPECT_FALSE(ring.GetComponent<TossController>()->IsInvoking("TossFruits"));
  EXPECT_TRUE(ring.GetComponent<TossController>()->indexCanToss.empty());
}

}  // namespace
}  // namespace orchard
