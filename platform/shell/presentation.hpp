#pragma once
// Plugs the window, the sprites and the UI into a run of the app: the render and UI component types and the
// sprite loader, the UI module (its events in FramePhase::Ui), the visibility pass of sprite renderers after
// every frame's updates (windowed or headless, so isVisible reads the same either way), the SDL presenter and
// the click dispatcher for input scripts.

#include "platform/app/app_session.hpp"
#include "platform/ui/ui_system.hpp"

namespace orchard {

// Adds the above to `plugins`; its own set-up runs before the set-up already there (the game's). The UI font
// is options.fontFile, else the file the environment variable ORCHARD_FONT names, else LocateFont's search;
// ORCHARD_FONT_LATER names the fuller font that may arrive later.
void AddPresentation(AppPlugins& plugins, UiOptions options = {});

}  // namespace orchard
