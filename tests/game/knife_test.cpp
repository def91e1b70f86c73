// The knife on the real level scene: starting a play, throwing, the next knife, misses and the game over.

#include <gtest/gtest.h>

#include "game/bridges/named_components.hpp"
#include "game/state/saved_progress.hpp"
#include "platform/anim/animator.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/physics/colliders2d.hpp"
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
  StartPlayWithoutRing();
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
  StartPlayWithoutRing();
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

// A bomb of the given tag placed across the knife's line of flight, with what the knife's half of a hit needs.
GameObject& PlaceBomb(Runtime& runtime, const std::string& tag) {
  GameObject* bomb = runtime.scene().CreateObject("TestBomb");
  bomb->tag = tag;
  bomb->transform().SetPosition({0, 1.8f, 0});
  bomb->AddComponent<SpriteRenderer>();
  bomb->AddComponent<CircleCollider2D>()->isTrigger = true;
  return *bomb;
}

class BombScenario : public LevelScene, public ::testing::WithParamInterface<const char*> {};

TEST_P(BombScenario, ABombCostsALifeWithTheBlastTextAndOnlyTheGoldOneShrinksTheLevelBar) {
  // A thrown knife meets a bomb: "轰！", one life, the bomb faded and off; "BoomGold" scales the bar target by 0.7.
  const std::string tag = GetParam();
  Start();
  StartPlayWithoutRing();
  gm().SliderValue = 0.5f;
  GameObject& bomb = PlaceBomb(runtime(), tag);
  Frames(2);
  Tap();
  KnifeScript* thrown = &knife();
  ASSERT_TRUE(RunUntil([&] { return lives().indexNow == 1; }, 60));
  EXPECT_FLOAT_EQ(gm().SliderValue, tag == "BoomGold" ? 0.5f * 0.7f : 0.5f);
  EXPECT_EQ(Ui("Vignette").GetComponentInChildren<Text>(true)->text, "轰！");
  EXPECT_FALSE(bomb.GetComponent<CircleCollider2D>()->enabled());
  EXPECT_EQ(bomb.GetComponent<SpriteRenderer>()->color, (Color{1, 1, 1, 0.5f}));
  EXPECT_FALSE(thrown->canCheck);
  // The spent knife reacts to nothing more: its end-of-flight contact takes no second life.
  Frames(40);
  EXPECT_EQ(lives().indexNow, 1);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, BombScenario, ::testing::Values("Boom", "BoomGold"));

TEST_F(KnifeScenario, LookupsReachTheWaitingKnifeWhileTheThrownOneStillFlies) {
  // After the next knife appears, a scene-wide lookup (the mixer's block, the timer's game over) gets the waiting one.
  Start();
  Frames(2);
  Tap();
  Tap();
  KnifeScript* thrown = &knife();
  Frames(13);
  ASSERT_FALSE(thrown->markedForDestroy());
  KnifeScript& waiting = knife();
  EXPECT_NE(&waiting, thrown);
  EXPECT_FALSE(waiting.clicked);
  waiting.cantPlay = true;
  Tap();
  EXPECT_FALSE(waiting.clicked) << "a blocked knife ignores taps";
  waiting.cantPlay = false;
  Tap();
  EXPECT_TRUE(waiting.clicked);
}

TEST_F(KnifeScenario, APressOnAShownButtonOrAnOpenPanelIsNeverAThrowButOneOnTheHudIs) {
  // Taps on the home button and on an open panel belong to the interface; a tap on the score text throws.
  Start();
  Frames(2);
  Tap();
  KnifeScript& waiting = knife();
  Tap({120, 490});  // the home button (top-left, below the caption): the exit question opens
  EXPECT_FALSE(waiting.clicked);
  ASSERT_TRUE(Ui("ExitMen").activeSelf());
  Tap({540, 1650});
  EXPECT_FALSE(waiting.clicked) << "the exit question covers the play";
  Ui("ExitMen").SetActive(false);
  GameObject& panel = Ui("LevComp");
  panel.SetActive(true);
  Frame();
  Tap({540, 960});
  EXPECT_FALSE(waiting.clicked);
  panel.SetActive(false);
  Frame();
  Tap({540, 100});  // the score text at the top
  EXPECT_TRUE(waiting.clicked);
}

TEST_F(KnifeScenario, ANewKnifeStaysHiddenWhileAGameOverIsOnItsWay) {
  // The time runs out while a knife flies and before its successor exists: the successor is made hidden.
  Start();
  Frames(2);
  Tap();
  Tap();
  KnifeScript* thrown = &knife();
  timer().timeRun = 0.05f;
  ASSERT_TRUE(RunUntil([&] { return &knife() != thrown; }, 30));
  EXPECT_TRUE(thrown->cantPlay) << "the timer's game over reached the only knife there was";
  KnifeScript& hidden = knife();
  EXPECT_FALSE(hidden.GetComponent<SpriteRenderer>()->enabled());
  Tap();
  EXPECT_FALSE(hidden.clicked) << "no throw in the half second before the panel";
  ASSERT_TRUE(RunUntil([&] { return Ui("GameOver").activeSelf(); }, 40));
  EXPECT_FALSE(hidden.cantPlay);
}

class ChosenKnifeScenario : public LevelScene {
 protected:
  bool Spins(KnifeScript& k) { return ComponentNamed(k.gameObject(), "RotateWeapon") != nullptr; }
  AudioSource& ThrowSound() { return *knife().audioThrow->GetComponent<AudioSource>(); }
};

TEST_F(ChosenKnifeScenario, ASpinningKnifeSpinsWhileWaitingLosesTheSpinAtTheThrowAndItsSuccessorSpinsAgain) {
  // Knife 4 is listed to spin and has its own idle hum: every waiting knife spins and hums.
  PrepareStore([](SettingsStore& earlier) {
    earlier.SetInt(keys::kFirst, 1);
    earlier.SetInt(keys::kLevCount, 1);
    earlier.SetInt(keys::kKnifeSel, 4);
  });
  Start();
  StartPlayWithoutRing();
  KnifeScript& first = knife();
  EXPECT_TRUE(Spins(first));
  EXPECT_EQ(first.GetComponent<SpriteRenderer>()->sprite, first.Knifes[4]);
  EXPECT_TRUE(first.GetComponent<AudioSource>()->isPlaying());
  EXPECT_EQ(ThrowSound().clip, first.audioThrowDefault) << "knife 4 has no throw sound of its own";
  Tap();
  Frame();
  EXPECT_FALSE(Spins(first));
  const float before = first.transform().localEulerAngles().z;
  Frame();
  EXPECT_NEAR(first.transform().localEulerAngles().z - before, -20, 1e-3f);
  ASSERT_TRUE(RunUntil([&] { return &knife() != &first; }, 30));
  Frame();
  EXPECT_TRUE(Spins(knife()));
}

TEST_F(ChosenKnifeScenario, APlainKnifeNeitherSpinsNorHumsAndThrowsWithItsOwnSound) {
  // Knife 1 is not listed to spin and has no idle record, but a throw sound of its own.
  PrepareStore([](SettingsStore& earlier) {
    earlier.SetInt(keys::kFirst, 1);
    earlier.SetInt(keys::kLevCount, 1);
    earlier.SetInt(keys::kKnifeSel, 1);
  });
  Start();
  Frames(2);
  EXPECT_FALSE(Spins(knife()));
  EXPECT_EQ(knife().transform().eulerAngles(), (Vec3{0, 0, 0}));
  EXPECT_FALSE(knife().GetComponent<AudioSource>()->isPlaying());
  EXPECT_EQ(ThrowSound().clip.path(), "sounds/knife_throw_light.wav");
}

}  // namespace
}  // namespace orchard
