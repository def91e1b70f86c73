#pragma once
// The knife, the player's only control during play. The first tap of a play starts it (advert request,
// analytics and social events, a full timer bar, the camera's "Playable" parameter, the first ring);
// every later tap throws the waiting knife straight up and a clone named "刀" waits at (0, −2.5, 0)
// 0.2 s later. The flying knife fades what it strikes, charges misses and bombs against the lives and,
// when they are gone, runs the game over that opens the game-over panel 0.5 s later.
//
// Taps: a press of the primary pointer (or the space bar) that begins this frame, while no UI element
// is selected and the press did not land on a shown button or open panel, and the tap rule
// (tap_rule.hpp: no modal panel, no game over on its way, no ring change, cantPlay false, game clock
// running) lets it through.
// Lookups of "the knife" (FindObjectOfType<KnifeScript>) return the newest knife: the waiting one while
// a thrown knife and its successor coexist.
//
// The other parts of a knife's object are reached by their registered type names, so the knife works
// with whatever bobbing and spinning components the scene gives it: "TrignometricMovement" (disabled
// at the throw, enabled on the successor) and "RotateWeapon" (the spin while waiting).

#include <cstdint>
#include <vector>

#include "game/state/round_play_parts.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/core/assets.hpp"
#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/handles.hpp"
#include "platform/render/sprite.hpp"

namespace orchard {

class LevelScreen;

// A knife's own sound: the knife number it belongs to and the clip.
struct AudioWeapon {
  int32_t index = 0;
  AssetRef<AudioClip> audio;

  AudioWeapon() = default;
  AudioWeapon(int32_t indexInput, AssetRef<AudioClip> audioInput) : index(indexInput), audio(std::move(audioInput)) {}

  void VisitFields(FieldVisitor& v) {
    v.field("index", index);
    v.field("audio", audio);
  }
};

class KnifeScript : public Component, public RevivableKnife {
 public:
  int32_t FruitsDes = 0;
  bool clicked = false;
  ObjectRef Splash;
  AssetRef<Sprite> Circle;
  ObjectRef Vignette;
  std::vector<AssetRef<Sprite>> Knifes;
  int32_t Playable = 0;
  bool cantPlay = false;
  std::vector<int32_t> codeKnifeRotate;
  ObjectRef audioThrow;
  AssetRef<AudioClip> audioThrowDefault;
  std::vector<AudioWeapon> listAudioThrow;
  std::vector<AudioWeapon> listAudioIdle;
  bool canSlash = true;
  bool canCheck = true;

  static void Methods(MethodTable<KnifeScript>& m);
  void VisitFields(FieldVisitor& v) override;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(const TriggerContact& contact) override;

  // Dresses the knife in the saved knife ("KnifeSel"): sprite (knife 0 when that number has none),
  // spin while waiting, idle sound, throw sound.
  void KnifeSpriteChange();
  // Adds "RotateWeapon" to `knife` when the saved knife spins while waiting, else removes it and zeroes
  // the object's rotation.
  void CheckRotate(ObjectRef knife);
  // Creates the next waiting knife (a timed call 0.2 s after a throw), free to throw; hidden while a
  // game over is on its way.
  void Inst();
  // The penalty of a miss (boom false) or a bomb: shake, vibration, overlay text, praise streak reset,
  // numLife lives; the game over when none is left. Nothing at all once the round has its end
  // (GameManager::RoundOpen): the knife of the cut that completed the level flies on.
  void HandleOver(bool boom, int32_t numLife);
  // Blocks this knife, marks the level's game over pending (no tap throws until the panel is up), closes
  // the round's questions, schedules gameOv in 0.5 s and hides the waiting knife. Does nothing once the
  // round has its end (a game over pending or open, the level complete): one end per round.
  void SetGameOver();
  // Opens the game-over panel with its revive offers; the game over is no longer pending.
  void gameOv();
  // A revive shows the knife that the game over hid.
  void ShowForRevive() override;

  // Whether a contact of this knife may cut a fruit now: the fruit's own cut and the knife's fade of it
  // both ask this, so a contact either does both or neither.
  bool CanCut() const { return !cantPlay && canCheck && canSlash; }
  // Whether this knife's half of its contact with `target` ran or will run: the target was the last
  // object it struck, or the knife still takes contacts. A bomb asks it, since its handler may run
  // after the knife's took the last life (and with it cantPlay).
  bool Strikes(const GameObject& target) const;

 private:
  void StartPlay(LevelScreen& gm);
  void Throw();
  void MarkStruck(GameObject& target);
  bool TapThisFrame();

  ObjectRef struck_;
};

}  // namespace orchard
