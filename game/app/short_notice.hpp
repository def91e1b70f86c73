#pragma once
// A short notice of the game's own: a white outlined line over the play, shown for a few seconds and through to
// the play (it takes no taps, it is not a panel). A newer notice of the same name replaces the one still shown.
// Nothing when the scene has no canvas.

#include <string>

namespace orchard {

class Runtime;

struct ShortNotice {
  std::string name;      // the notice's object under the canvas
  float y = -560;        // its height on the reference screen, from the centre
  float seconds = 2.0f;  // how long it stays
};

// The desktop share's "copied the link to the clipboard".
inline constexpr const char* kCopiedNoticeName = "CopiedNotice";
inline const ShortNotice kCopiedNotice{kCopiedNoticeName, -560, 2.0f};

// Returns false, showing nothing, when the scene has no canvas.
bool ShowShortNotice(Runtime& runtime, const ShortNotice& notice, const std::string& text);

}  // namespace orchard
