#pragma once
// The parts of the play that the record's round-end operations act on (a revive shows the knife again and
// refills the timer bar; a coin reward refreshes the counter; the boxes a round end opens are shown in
// turn). The play lies above the record, so the record
// owns these interfaces, the play's components implement them, and the record finds them by a scene-wide
// lookup at each use.

namespace orchard {

class GameObject;

class RevivableKnife {
 public:
  virtual ~RevivableKnife() = default;
  // Shows the knife that the game over hid.
  virtual void ShowForRevive() = 0;
};

class RevivableTimer {
 public:
  virtual ~RevivableTimer() = default;
  // (Re)starts the countdown with at least percentTime of a full bar left.
  virtual void CallStart(float percentTime) = 0;
};

class CoinCounter {
 public:
  virtual ~CoinCounter() = default;
  // Shows the stored balance.
  virtual void cointest() = 0;
};

class BoxQueue {
 public:
  virtual ~BoxQueue() = default;
  // Shows `box` now, or once what holds it back has closed (the level screen's BoxSequence).
  virtual void ShowInTurn(GameObject& box) = 0;
  // `box` is no longer wanted: taken down if it is up, out of the line if it waits.
  virtual void Withdraw(GameObject& box) = 0;
};

}  // namespace orchard
