// Seeded autoplay of the real level scene with a player's interruptions thrown in: the knife shop, the
// coin shop and the leaderboard opened mid-round from the HUD and closed by the back key a few seconds
// later, presses all over an open panel, and the back key during play (the exit question, answered by the
// back key too). Checked every frame and at the end:
//  - one round end per round: between two starts of a play the event log holds at most one level
//    clear ("game_end_levels") or closing by the player (progression complete), and exactly one for every
//    round but the last; the level-complete panel opens at most once a round;
//  - once a round's level is complete, no life is lost and no game-over panel opens in that round;
//  - no press reaches the play while a modal panel is open (no throw, no play started);
//  - the timer bar does not move while a modal panel stays open during a round.
// The test command plays a few seeds for a few minutes each; ORCHARD_AUTOPLAY_SEEDS=N (seeds 1..N) and
// ORCHARD_AUTOPLAY_MINUTES=M make it the long run by hand.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/play/round/modal_panel.hpp"
#include "platform/analytics/event_log.hpp"
#include "platform/ui/ui_events.hpp"
#include "tests/game/level_fixture.hpp"

namespace orchard {
namespace {

std::vector<uint64_t> SeedsToPlay() {
  if (const char* count = std::getenv("ORCHARD_AUTOPLAY_SEEDS")) {
    std::vector<uint64_t> seeds;
    for (uint64_t seed = 1; seed <= std::stoull(count); ++seed) seeds.push_back(seed);
    return seeds;
  }
  return {1, 2, 7};
}

double MinutesPerSeed() {
  const char* minutes = std::getenv("ORCHARD_AUTOPLAY_MINUTES");
  return minutes ? std::stod(minutes) : 3.0;
}

class AutoplayInvariants : public LevelScene, public ::testing::WithParamInterface<uint64_t> {
 protected:
  bool PanelOpen() { return ModalPanel::AnyOpen(runtime().scene()); }
  bool RoundRuns() { return knife().Playable == 1; }
  void ClickNow(const std::string& path) {
    runtime().services().get<UiEvents>()->Click("CamShake/Main Camera/Canvas/" + path);
  }

  // The event log's rounds: for each start of a play, how many level clears and closings followed it.
  std::vector<int> EndsPerRound() {
    std::vector<int> ends;
    std::ifstream file(DataDir() / kEventLogFile);
    for (std::string line; std::getline(file, line);) {
      const nlohmann::json event = nlohmann::json::parse(line);
      const std::string name = event.value("name", "");
      const std::string status = event["status"].is_string() ? event["status"].get<std::string>() : "";
      if (event["kind"] == "progression" && status == "start") ends.push_back(0);
      const bool end = name == "game_end_levels" || (event["kind"] == "progression" && status == "complete");
      if (end && !ends.empty()) ++ends.back();
    }
    return ends;
  }
};

TEST_P(AutoplayInvariants, OneEndPerRoundAndPanelsHoldThePlay) {
  // The seed's autoplay for the given minutes of game time, interrupted as described above.
  Start(GetParam(), {.autoplay = true}, CalendarDate{2027, 1, 3});
  std::mt19937_64 player(GetParam() * 7919);
  std::uniform_real_distribution<float> unit(0, 1);

  struct FrameStart {
    bool panel = false;
    bool round = false;
    float timeRun = 0;
    int throws = 0;
  } before;
  int heldThrows = 0, heldStarts = 0, timerMoves = 0, lossesAfterClear = 0, gameOversAfterClear = 0,
      twoClears = 0;
  int rounds = 0, clears = 0, gameOvers = 0, interruptions = 0;
  bool clearedThisRound = false, levCompWas = false, gameOverWas = false, roundWas = false;
  int livesWere = 0;
  AddFrameHook(FramePhase::Physics, [&](double) {
    before = {PanelOpen(), RoundRuns(), timer().timeRun, Throws()};
  });
  AddFrameHook(FramePhase::AfterUpdates, [&](double) {
    const bool panel = PanelOpen();
    const bool round = RoundRuns();
    if (before.panel && panel && Throws() > before.throws) ++heldThrows;
    if (before.panel && panel && round && !before.round) ++heldStarts;
    if (before.panel && panel && before.round && round && timer().timeRun != before.timeRun) ++timerMoves;
    if (round && !roundWas) {
      ++rounds;
      clearedThisRound = false;
    }
    const bool levComp = Ui("LevComp").activeSelf();
    const bool gameOver = Ui("GameOver").activeSelf();
    if (levComp && !levCompWas) {
      ++clears;
      twoClears += clearedThisRound;
      clearedThisRound = true;
    }
    if (gameOver && !gameOverWas) {
      ++gameOvers;
      gameOversAfterClear += clearedThisRound;
    }
    if (clearedThisRound && lives().indexNow > livesWere) ++lossesAfterClear;
    levCompWas = levComp;
    gameOverWas = gameOver;
    roundWas = round;
    livesWere = lives().indexNow;
  });

  Frames(2);
  float interruptedUntil = -1;  // game time at which the panel this test opened is closed again
  const int frames = static_cast<int>(MinutesPerSeed() * 60 * 60);
  for (int frame = 0; frame < frames; ++frame) {
    const float dice = unit(player);
    const bool calm = !PanelOpen() && RoundRuns() && !gm().gameOverPending;
    if (interruptedUntil >= 0 && Seconds() > interruptedUntil) {
      interruptedUntil = PanelOpen() ? interruptedUntil + 0.5f : -1;
      KeyFrame(Key::Escape);
    } else if (calm && dice < 1.0f / (60 * 15)) {
      static const char* const kOpeners[] = {"KnifeShopButton", "CoinShopButton", "RankBar"};
      ClickNow(kOpeners[static_cast<int>(unit(player) * 3) % 3]);
      ++interruptions;
      interruptedUntil = Seconds() + 1 + 3 * unit(player);
      Frame();
    } else if (calm && dice < 2.0f / (60 * 15)) {
      // The back key during play: the exit question, answered "no" by the back key a moment later.
      ++interruptions;
      interruptedUntil = Seconds() + 0.2f + unit(player);
      KeyFrame(Key::Escape);
    } else if (PanelOpen() && dice < 0.05f) {
      Tap({unit(player) * 1080, unit(player) * 1920});
    } else {
      Frame();
    }
  }

  EXPECT_EQ(heldThrows, 0) << "throws while a panel was open";
  EXPECT_EQ(heldStarts, 0) << "plays started while a panel was open";
  EXPECT_EQ(timerMoves, 0) << "frames the timer bar moved behind an open panel";
  EXPECT_EQ(twoClears, 0) << "rounds whose level completed twice";
  EXPECT_EQ(lossesAfterClear, 0) << "lives lost after the round's level was complete";
  EXPECT_EQ(gameOversAfterClear, 0) << "game-over panels after the round's level was complete";
  const std::vector<int> ends = EndsPerRound();
  ASSERT_FALSE(ends.empty());
  for (size_t round = 0; round < ends.size(); ++round)
    EXPECT_EQ(ends[round], round + 1 < ends.size() ? 1 : ends[round] > 0 ? 1 : 0) << "round " << round + 1;
  EXPECT_GE(rounds, 2);
  EXPECT_GE(interruptions, 2);
  std::printf("seed %llu, %.0f min: %d rounds, %d clears, %d game overs, %d interruptions, %d throws\n",
              static_cast<unsigned long long>(GetParam()), MinutesPerSeed(), rounds, clears, gameOvers,
              interruptions, Throws());
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutoplayInvariants, ::testing::ValuesIn(SeedsToPlay()));

}  // namespace
}  // namespace orchard
