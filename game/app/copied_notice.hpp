#pragma once
// The short notice a desktop share shows ("copied the link to the clipboard"): a white outlined line near
// the bottom of the screen for two seconds, over the play and through to it (it takes no taps). A newer
// notice replaces the one still shown. Nothing when the scene has no canvas.

#include <string>

namespace orchard {

class Runtime;

inline constexpr const char* kCopiedNoticeName = "CopiedNotice";

void ShowCopiedNotice(Runtime& runtime, const std::string& text);

}  // namespace orchard
