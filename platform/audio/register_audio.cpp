/*
 * Adds the AudioSource component type to a runtime's registry and a loader that makes a shared
 * AudioClip from an asset's file.
 */
#include "platform/audio/register_audio.hpp"

#include "platform/audio/audio_clip_file.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {

void registerAudio(Runtime& runtime) {
  runtime.registry().add<AudioSource>("AudioSource");
  runtime.assets().addLoader<AudioClip>(
      [](const AssetSource& source) { return std::make_shared<AudioClip>(loadAudioClip(source.file)); });
}

}  // namespace orchard
