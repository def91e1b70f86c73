#pragma once
// Registration of this module's component and asset loader.

#include <optional>
#include <string>

namespace orchard {

class Runtime;

// "AudioSource" in the runtime's registry, and the loader of "audio_clip" assets (WAV or Ogg Vorbis
// files below the asset root; errors name the file) in its asset library. The AudioSystem service is
// added separately (it owns the device).
//
// `laterFolder` ("sounds/"; by default the ORCHARD_SOUNDS_LATER variable, unset: none) is an asset folder
// whose files may come after the scene loads, as a browser page fetches the sounds after the first frame: a
// clip there whose file is missing loads awaited (silent) and the AudioSystem gives it its sound on arrival.
// A missing file anywhere else fails the load.
void registerAudio(Runtime& runtime, std::optional<std::string> laterFolder = std::nullopt);

}  // namespace orchard
