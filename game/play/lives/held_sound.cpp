/*
 * Pauses a playing sound while the round is held, and resumes it only if this hold paused it.
 */
#include "game/play/lives/held_sound.hpp"

#include "game/play/knife/tap_rule.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {

void SoundHold::Follow(AudioSource& source, bool held) {
  if (held) {
    if (source.isPlaying()) {
      source.Pause();
      paused_ = true;
    }
    return;
  }
  if (!paused_) return;
  // Given up even when the source is disabled, so enabling it later does not resume it.
  paused_ = false;
  if (source.isActiveAndEnabled()) source.Play();
}

void HeldSound::Update() {
  if (AudioSource* source = sound.get()) hold_.Follow(*source, RoundHeldByPanel(runtime()));
}

}  // namespace orchard
