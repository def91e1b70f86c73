#include "platform/audio/register_audio.hpp"

#include "platform/audio/audio_clip_file.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {

void registerAudioComponents(ComponentRegistry& registry) { registry.add<AudioSource>("AudioSource"); }

void registerAudioClipLoader(AssetLibrary& assets) {
  assets.addLoader<AudioClip>(
      [](const AssetSource& source) { return std::make_shared<AudioClip>(loadAudioClip(source.file)); });
}

void registerAudio(Runtime& runtime) {
  registerAudioComponents(runtime.registry());
  registerAudioClipLoader(runtime.assets());
}

}  // namespace orchard
