// A required reference missing from the real level scene: each is one error naming the object path, the
// component and the step, at the moment the play needs it; nothing else is logged as an error and the
// game goes on without it.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/play/mixer/mixer_script.hpp"
#include "tests/game/level_fixture.hpp"

namespace orchard {
namespace {

class MissingReferenceScenario : public LevelScene {
 protected:
  // Plays long enough for every consumer of the reference to have run many times.
  void MissEveryKnife(int throws) {
    for (int i = 0; i < throws; ++i) {
      ASSERT_TRUE(RunUntil([&] { return !knife().clicked; }, 120));
      Tap();
    }
    Frames(120);
  }
};

TEST_F(MissingReferenceScenario, ALevelWithoutItsLifeRowReportsEachMissOnceAndTakesNoLife) {
  // The level's lifeControl cleared: every miss is one error at the knife that missed, and no life goes.
  Start();
  StartPlayWithoutRing();
  const std::string knifePath = knife().gameObject().path();
  GameObject* row = gm().lifeControl.get();
  gm().lifeControl = ObjectRef{};
  MissEveryKnife(1);
  const std::string expected =
      knifePath + ": KnifeScript.HandleOver: GameManager.lifeControl has no LifeController; no life is taken";
  ExpectError(expected);
  EXPECT_EQ(Errors(), std::vector<std::string>{expected});
  MissEveryKnife(3);
  EXPECT_EQ(Errors(), std::vector<std::string>(4, expected)) << "one error a miss, no cascade";
  EXPECT_EQ(row->GetComponent<LifeController>()->indexNow, 0);
}

TEST_F(MissingReferenceScenario, AGameOverWithoutItsPanelReportsOnceAndTheKnifeIsFreedAgain) {
  // The level's GameOver panel cleared: the game over after the last life is one error, at the knife.
  Start();
  StartPlayWithoutRing();
  gm().GameOver = ObjectRef{};
  ExpectError(": KnifeScript.gameOv: no game-over panel (GameManager.GameOver)");
  MissEveryKnife(lives().maxLife);
  ASSERT_EQ(Errors().size(), 1u) << ::testing::PrintToString(Errors());
  EXPECT_NE(Errors()[0].find(": KnifeScript.gameOv: no game-over panel (GameManager.GameOver)"), std::string::npos)
      << Errors()[0];
  EXPECT_FALSE(knife().cantPlay);
}

TEST_F(MissingReferenceScenario, APlayStartedWithoutTheMixerReportsOnceAndBuildsNoRing) {
  // The mixer gone before the first tap: the start of the play is one error naming the knife.
  Start();
  Frames(2);
  MixerScript* mixer = runtime().scene().FindObjectOfType<MixerScript>();
  ASSERT_NE(mixer, nullptr);
  runtime().scene().Destroy(mixer);
  Frame();
  const std::string knifePath = knife().gameObject().path();
  ExpectError(knifePath + ": KnifeScript.StartPlay: no MixerScript in the scene; no ring is built");
  Tap();
  Frames(60);
  EXPECT_EQ(Errors(), std::vector<std::string>{knifePath +
                                               ": KnifeScript.StartPlay: no MixerScript in the scene; no ring is built"});
  EXPECT_FALSE(gm().activeFruitCont);
}

}  // namespace
}  // namespace orchard
