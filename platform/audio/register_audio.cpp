/*
 * Registers the component and a clip loader that either decodes a file at once or, for a missing
 * file in the later folder, returns an awaited clip.
 */
#include "platform/audio/register_audio.hpp"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/audio/audio_clip_file.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {

void registerAudio(Runtime& runtime, std::optional<std::string> laterFolder) {
  // The argument wins over the variable, and an empty variable counts as unset.
  if (!laterFolder)
    if (const char* folder = std::getenv("ORCHARD_SOUNDS_LATER"); folder && *folder) laterFolder = folder;
  runtime.registry().add<AudioSource>("AudioSource");
  runtime.assets().addLoader<AudioClip>(
      [&runtime, laterFolder = laterFolder.value_or("")](const AssetSource& source) {
        const bool mayComeLater = !laterFolder.empty() && source.path.starts_with(laterFolder);
        // The system is looked up at each load, so it may be added after registration; without it
        // a missing file goes to loadAudioClip() and throws.
        if (AudioSystem* system = runtime.services().get<AudioSystem>();
            system && mayComeLater && !std::filesystem::exists(source.file)) {
          auto clip = std::make_shared<AudioClip>(AudioClip::Awaited(source.file.string()));
          // The system and the asset library share this one clip, so its later arrival reaches the
          // holders.
          system->AwaitFile(clip, source.file);
          return clip;
        }
        return std::make_shared<AudioClip>(loadAudioClip(source.file));
      });
}

}  // namespace orchard
