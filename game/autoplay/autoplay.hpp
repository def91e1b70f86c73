#pragma once
// The --autoplay input source: plays the level scene by itself, as a player would, through the input
// state and clicks on the UI (never by changing the game's state). Each frame, in the input phase:
//  - the boxes a round end opens are closed ("Close": the interstitial pop-up, the announcements of a
//    new cocktail, fruit or bomb kind, the coin shop box), the in-play knife offer is taken ("Buy"), the
//    game-over panel is answered with a coin revive when the coins cover it, else "NoThanks", and the
//    level-complete panel with "NextLevel" once its drink has poured the level's coins; at most one
//    click every half second; a panel that stays open after a click (its handler missing) is logged
//    once and left alone. The desktop host's stand-in interstitials close by themselves;
//  - before a play has started, one tap starts it;
//  - during play, the waiting knife is thrown by a tap when its predicted line of flight cuts a fruit
//    and meets no bomb (after 8 s without such a throw, one that cuts a fruit whatever bombs it meets). The targets of a ring that does not turn (a toss ring) move with their slots'
//    animations: their velocities are read from where they were in the previous frame.
// Aiming at bombs (--autoplay-bombs), once it has seen a level complete it also throws whenever the line cuts
// a bomb, so that a measured run meets one soon after a known point.

#include <string>
#include <vector>

#include "platform/core/handles.hpp"
#include "platform/core/math.hpp"
#include "platform/core/time.hpp"

namespace orchard {

class AppSession;
class GameManager;
class InputState;
class Runtime;

class Autoplay {
 public:
  explicit Autoplay(Runtime& runtime, bool aimsAtBombs = false) : runtime_(runtime), aimsAtBombs_(aimsAtBombs) {}
  // One frame's decision, written into `input`.
  void Feed(InputState& input);
  int taps() const { return taps_; }

 private:
  struct Sighting {
    ObjectRef target;
    Vec2 position;
  };

  bool ClickWayOn(ObjectRef panel, const char* button);
  // Answers an open panel or box of a round end (true: this frame is spent on it).
  bool AnswerRoundEnd(const GameManager& gm);
  bool KnifeWouldCut();
  // Velocity of `target`, now at `position`, from the previous frame's sighting; zero when unseen.
  Vec2 DriftOf(const GameObject& target, Vec2 position) const;

  Runtime& runtime_;
  bool aimsAtBombs_;
  bool sawLevelComplete_ = false;
  std::vector<Sighting> lastSightings_;
  std::vector<Sighting> sightings_;
  Ticks lastSightedAt_ = 0;
  Ticks nextClickAt_ = 0;
  Ticks lastTapAt_ = 0;
  std::string stuckAt_;
  int taps_ = 0;
};

// Adds an Autoplay to the session's input phase.
void AddAutoplay(AppSession& session, bool aimsAtBombs = false);

}  // namespace orchard
