#pragma once
// A panel that stops the play while it is open (level complete, game over, the exit and quit
// questions, the shops, the leaderboard, the interstitial pop-up ...). Put this component on the
// panel's root object, a direct child of a full-screen canvas object; the panel then gets, by
// construction:
//  - a backdrop: a full-screen image in `dimColor` drawn under the panel and over everything before
//    it, which takes every press (a press outside the panel's own buttons hits the backdrop, so neither
//    the knife nor a HUD button behind gets it);
//  - the top of the drawing order: each time it opens, backdrop and panel move to the end of their
//    parent, so the panel opened last is on top;
//  - the place in the game's rules: while any modal panel is open no tap throws and the home button
//    and the back key do nothing (AnyOpen); when a press closes it, its closing time goes to
//    LevelScreen.panelClosedAt, since the presses right after it (a double click on the button that
//    closed it) do not throw either;
//  - the back key: while it is the top open panel, the back key clicks its `backButton` (its close or
//    "no" button), when it has one (GameManager answers the key, BackKeyPanel);
//  - the round's clocks: while it is open during a round, the timer bar, its warning tick and a bomb's
//    fuse stand still (RoundHeldByPanel, tap_rule.hpp).
// Boxes shown during play without stopping it (announcements, flash messages, the in-play offer) do
// not carry it.

#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/handles.hpp"

namespace orchard {

class Scene;

class ModalPanel : public Component {
 public:
  Color dimColor{0, 0, 0, 0.55f};
  // The button whose click the back key makes while this panel is on top; none: the key does nothing here.
  ObjectRef backButton;

  void VisitFields(FieldVisitor& v) override {
    v.field("dimColor", dimColor);
    v.field("backButton", backButton);
  }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The backdrop object, made at the panel's first opening; absent before.
  ObjectRef backdrop() const { return backdrop_; }

  // The back key on this panel: clicks backButton when it is shown and interactable.
  void Back();

  // A modal panel is open (active in the hierarchy) anywhere in the scene.
  static bool AnyOpen(const Scene& scene);
  // The open modal panel drawn on top (opened last); none when none is open.
  static ModalPanel* Top(const Scene& scene);

 private:
  void MakeBackdrop();

  ObjectRef backdrop_;
};

}  // namespace orchard
