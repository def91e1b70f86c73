// Seeded stress: taps, space bar and back key at random times and places over many plays of the real
// level scene, with the test closing each end-of-play panel a second after it opens (as the round-end
// buttons do). Invariants: at most one game over per play (one "游戏结束" and one interstitial request
// after the play's start), no throw while a modal panel is open, a game over is pending or the ring
// changes.

#include <cstdio>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "game/play/mixer/mixer_script.hpp"
#include "game/play/round/modal_panel.hpp"
#include "platform/anim/animator.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "tests/game/level_fixture.hpp"

namespace orchard {
namespace {

class RandomTapsStress : public LevelScene, public ::testing::WithParamInterface<uint64_t> {
 protected:
  // The knife and coin shop buttons (the column at the right, below the lives) ask for interstitials
  // of their own; presses meant for them land beside the column instead, so every interstitial counted
  // belongs to a play.
  static Vec2 OffTheShopButtons(Vec2 press) {
    if (press.x > 900 && press.y > 370 && press.y < 650) press.x -= 300;
    return press;
  }

  bool PlayHeld() { return ModalPanel::AnyOpen(runtime().scene()) || gm().gameOverPending || gm().ringChanging; }

  // What the round-end buttons will do: the panel closes and the play is over (or, for the exit
  // question, goes on).
  void ClosePanels() {
    for (const char* name : {"GameOver", "LevComp", "QuitGame"}) {
      GameObject& panel = Ui(name);
      if (!panel.activeSelf()) continue;
      panel.SetActive(false);
      for (KnifeScript* k : runtime().scene().FindObjectsOfType<KnifeScript>()) {
        k->Playable = 0;
        if (SpriteRenderer* picture = k->GetComponent<SpriteRenderer>()) picture->SetEnabled(true);
      }
      Find("CamShake/Main Camera").GetComponent<Animator>()->SetInteger("Playable", 0);
      runtime().scene().FindObjectOfType<MixerScript>()->DesFruitCon();
      lives().ResetLife();
      timer().CallStart(1);
      gm().SliderLoad();
    }
    // The shops and the leaderboard a stray press opens (the coin shop also from a coin revive without
    // coins, the leaderboard from the rank bar and the top player) close.
    for (const char* name : {"KnifeShop", "CoinShop", "LeadBoard", "AvatarPanel"}) Ui(name).SetActive(false);
    if (Ui("ExitMen").activeSelf()) {
      Ui("ExitMen").SetActive(false);
      timer().CallStart(0);
    }
  }
};

TEST_P(RandomTapsStress, NoPlayEndsTwiceAndNothingThrowsWhileThePlayIsHeld) {
  // Two minutes of random presses all over the screen (a fifth of them on the space bar, a few on the
  // back key); every play is checked when it ends.
  Start(GetParam());
  std::mt19937_64 presses(GetParam());
  std::uniform_real_distribution<float> unit(0, 1);
  bool heldBeforeUpdates = false;
  int heldThrows = 0;
  int lastThrows = 0;
  AddFrameHook(FramePhase::Physics, [&](double) { heldBeforeUpdates = PlayHeld(); });
  AddFrameHook(FramePhase::AfterUpdates, [&](double) {
    if (Throws() > lastThrows && heldBeforeUpdates && PlayHeld()) ++heldThrows;
    lastThrows = Throws();
  });
  Frames(2);
  int plays = 0, gameOvers = 0;
  int overAtStart = -1, advertsAtStart = 0;  // overAtStart: -1 while no play runs
  float panelSince = -1;
  for (int frame = 0; frame < 60 * 120; ++frame) {
    const float dice = unit(presses);
    if (dice < 0.12f)
      Tap(OffTheShopButtons({unit(presses) * 1080, unit(presses) * 1920}));
    else if (dice < 0.15f)
      KeyFrame(Key::Space);
    else if (dice < 0.153f)
      KeyFrame(Key::Escape);
    else
      Frame();
    // A press on a round-end button (no thanks, next level, exit yes) ends the play before the test does.
    const auto checkPlayEnded = [&] {
      const int overs = LogCount("游戏结束") - overAtStart;
      EXPECT_LE(overs, 1) << "play " << plays;
      // The play's start asked for one interstitial, its game over for at most one more.
      EXPECT_LE(LogCount("此处有广告") - advertsAtStart, overs) << "play " << plays;
      gameOvers += overs;
      overAtStart = -1;
    };
    if (knife().Playable == 0 && overAtStart >= 0) checkPlayEnded();
    // A revive (with the coins a level's drink poured) goes on with the play after its game over: what
    // follows counts as a play of its own.
    const bool revived = knife().Playable == 1 && !Ui("GameOver").activeSelf() && !gm().gameOverPending;
    if (overAtStart >= 0 && revived && LogCount("游戏结束") > overAtStart) checkPlayEnded();
    if (knife().Playable == 1 && overAtStart < 0) {
      ++plays;
      overAtStart = LogCount("游戏结束");
      advertsAtStart = LogCount("此处有广告");
    }
    const bool panelOpen = ModalPanel::AnyOpen(runtime().scene());
    if (!panelOpen) panelSince = -1;
    if (panelOpen && panelSince < 0) panelSince = Seconds();
    if (panelOpen && Seconds() - panelSince > 1) {
      const bool playEnds = Ui("GameOver").activeSelf() || Ui("LevComp").activeSelf();
      if (playEnds && overAtStart >= 0) checkPlayEnded();
      ClosePanels();
    }
  }
  EXPECT_EQ(heldThrows, 0);
  EXPECT_GE(plays, 5);
  EXPECT_GE(gameOvers, 3);
  std::printf("seed %llu: %d plays, %d game overs, %d throws\n", static_cast<unsigned long long>(GetParam()), plays,
              gameOvers, Throws());
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomTapsStress, ::testing::Values(3u, 17u, 29u, 101u));

}  // namespace
}  // namespace orchard
