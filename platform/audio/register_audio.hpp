#pragma once
// Registration of this module's component and asset loader.

namespace orchard {

class Runtime;

// "AudioSource" in the runtime's registry, and the loader of "audio_clip" assets (WAV or Ogg Vorbis
// files below the asset root; errors name the file) in its asset library. The AudioSystem service is
// added separately (it owns the device).
void registerAudio(Runtime& runtime);

}  // namespace orchard
