#include "game/presentation/random_clip.hpp"

#include <string>

#include "platform/audio/audio_source.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {

void PlayRandomClip(Component& owner, const AudioClipList& clips, std::string_view listName) {
  AudioSource* source = owner.GetComponent<AudioSource>();
  if (!source) {
    owner.runtime().ReportError(owner, listName, "no AudioSource on the object; nothing plays");
    return;
  }
  if (clips.empty()) {
    owner.runtime().ReportError(owner, listName, "the clip list is empty; nothing plays");
    return;
  }
  const int index = owner.runtime().random().Range(0, static_cast<int>(clips.size()) - 1);
  source->clip = clips[static_cast<size_t>(index)];
  // Play restarts a playing source; a stopped one would start from a position set earlier.
  source->Stop();
  source->Play();
}

}  // namespace orchard
