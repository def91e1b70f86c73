// One end per round on the real level scene: once the level is complete nothing of the round costs a
// life or opens another round-end panel, a game over closes the exit question that the round opened, and
// a round that has its game over coming completes no level.

#include <string>

#include <gtest/gtest.h>

#include "platform/physics/colliders2d.hpp"
#include "tests/game/round_fixture.hpp"

namespace orchard {
namespace {

class OneEndPerRound : public RoundScene {
 protected:
  // A copy of the scene's first fruit or bomb kind, loose in the air where no knife flies.
  GameObject& Target(const ObjectList& kinds) {
    GameObject& target = *runtime().scene().Instantiate(kinds.at(0), {2.0f, 1.5f, 0}, {0, 0, 0});
    Frame();
    return target;
  }
  // The contact of a flying knife and `target` as the physics step reports it (knife first).
  void Strike(KnifeScript& flying, GameObject& target) {
    GameObject& blade = flying.gameObject();
    runtime().DispatchTriggerEnter(blade, {target.ref(), target.GetComponent<Collider2D>()});
    runtime().DispatchTriggerEnter(target, {blade.ref(), blade.GetComponent<Collider2D>()});
  }
  KnifeScript& Flying() {
    for (KnifeScript* k : runtime().scene().FindObjectsOfType<KnifeScript>())
      if (k->clicked) return *k;
    throw std::runtime_error("no knife in flight");
  }
  // A play on its last life with a full level bar and two knives in the air: the first thrown is
  // returned, the second flies 0.2 s behind it toward the end of its flight (there is no ring).
  KnifeScript& TwoKnivesOnTheLastLife() {
    StartPlayWithoutRing();
    lives().ReductLife(lives().maxLife - 1);
    gm().LevelSlider->SetValue(1);
    gm().SliderValue = 1;
    Tap();
    KnifeScript& first = Flying();
    Frames(13);
    Tap();
    EXPECT_EQ(Throws(), 2);
    return first;
  }
};

// What follows the clear while the other knife is in the air.
enum class AfterTheClear { Bomb, Miss, TimeUp };

class AfterALevelComplete : public OneEndPerRound, public ::testing::WithParamInterface<AfterTheClear> {};

TEST_P(AfterALevelComplete, NothingOfTheRoundCostsALifeOrOpensTheGameOverPanel) {
  // The first knife cuts a fruit at the full bar on the last life (the level is complete); then the other
  // knife in the air hits a bomb, or misses, or the time runs out: the lives, the panel and the level's
  // events stay those of the one clear.
  Start();
  KnifeScript& first = TwoKnivesOnTheLastLife();
  Strike(first, Target(Modules::listFriuts));
  ASSERT_TRUE(Open("LevComp"));
  if (GetParam() == AfterTheClear::Bomb) Strike(Flying(), Target(Modules::listBooms));
  if (GetParam() == AfterTheClear::TimeUp) Flying().SetGameOver();
  Frames(90);
  static const char* const kNames[] = {"bomb", "miss", "time_up"};
  Shot(std::string("level_complete_then_") + kNames[static_cast<int>(GetParam())]);
  EXPECT_TRUE(Open("LevComp"));
  EXPECT_FALSE(Open("GameOver"));
  EXPECT_FALSE(gm().gameOverPending);
  EXPECT_EQ(lives().indexNow, lives().maxLife - 1) << "no life lost after the clear";
  EXPECT_EQ(LogCount("游戏结束"), 0);
}

INSTANTIATE_TEST_SUITE_P(Ends, AfterALevelComplete,
                         ::testing::Values(AfterTheClear::Bomb, AfterTheClear::Miss, AfterTheClear::TimeUp));

TEST_F(OneEndPerRound, ARoundWhoseGameOverIsComingCompletesNoLevel) {
  // The first knife hits a bomb on the last life; the second cuts a fruit at the full bar before the
  // game-over panel opens: the game over is the round's one end.
  Start();
  KnifeScript& first = TwoKnivesOnTheLastLife();
  Strike(first, Target(Modules::listBooms));
  ASSERT_TRUE(gm().gameOverPending);
  KnifeScript* second = nullptr;
  for (KnifeScript* k : runtime().scene().FindObjectsOfType<KnifeScript>())
    if (k->clicked && k != &first) second = k;
  ASSERT_NE(second, nullptr);
  Strike(*second, Target(Modules::listFriuts));
  ASSERT_TRUE(RunUntil([&] { return Open("GameOver"); }, 60));
  EXPECT_FALSE(Open("LevComp"));
}

TEST_F(OneEndPerRound, TheBackKeyDuringTheLastKnifeLeavesNoQuestionBehindTheGameOver) {
  // The back key while the last knife flies opens the exit question; the knife misses: the game over
  // closes the question, and after "不用了" and its pop-up no question of the ended round is left.
  Start();
  StartPlayWithoutRing();
  lives().ReductLife(lives().maxLife - 1);
  Tap();
  KeyFrame(Key::Escape);
  ASSERT_TRUE(Open("ExitMen"));
  ASSERT_TRUE(RunUntil([&] { return Open("GameOver"); }, 120));
  EXPECT_FALSE(Open("ExitMen")) << "the round's end closes its question";
  Shot("game_over_after_escape_in_flight");
  Click("GameOver/NoThanks");
  ASSERT_TRUE(Open("InterPopup"));
  Click("InterPopup/Close");
  Frames(60);
  EXPECT_FALSE(Open("ExitMen"));
  EXPECT_FALSE(Open("InterPopup")) << "one round end, one pop-up";
  EXPECT_EQ(knife().Playable, 0);
}

}  // namespace
}  // namespace orchard
