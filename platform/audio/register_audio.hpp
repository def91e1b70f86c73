#pragma once
// Registration of this module's component and asset loader.

namespace orchard {

class AssetLibrary;
class ComponentRegistry;
class Runtime;

// "AudioSource".
void registerAudioComponents(ComponentRegistry& registry);
// Loads "audio_clip" assets (WAV or Ogg Vorbis files below the asset root); errors name the file.
void registerAudioClipLoader(AssetLibrary& assets);
// Both of the above on the runtime. The AudioSystem service is added separately (it owns the device).
void registerAudio(Runtime& runtime);

}  // namespace orchard
