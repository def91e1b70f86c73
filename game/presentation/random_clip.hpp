#pragma once
// The sound helpers' one way to play a clip drawn from a list.

#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.hpp"
#include "platform/core/assets.hpp"

namespace orchard {

class Component;

using AudioClipList = std::vector<AssetRef<AudioClip>>;

// Draws an index uniformly from the list, makes that clip the clip of the audio source on `owner`'s
// object and plays it from its start (cutting off what the source was playing). An empty list, or no
// audio source on the object, is a scene fault: logged with the object path and `listName`; nothing plays.
void PlayRandomClip(Component& owner, const AudioClipList& clips, std::string_view listName);

}  // namespace orchard
