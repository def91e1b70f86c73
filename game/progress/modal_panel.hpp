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
//    GameManager.panelClosedAt, since the presses right after it (a double click on the button that
//    closed it) do not throw either.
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

  void VisitFields(FieldVisitor& v) override { v.field("dimColor", dimColor); }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The backdrop object, made at the panel's first opening; absent before.
  ObjectRef backdrop() const { return backdrop_; }

  // A modal panel is open (active in the hierarchy) anywhere in the scene.
  static bool AnyOpen(const Scene& scene);

 private:
  void MakeBackdrop();

  ObjectRef backdrop_;
};

}  // namespace orchard
