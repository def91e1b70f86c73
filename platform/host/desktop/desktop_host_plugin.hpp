#pragma once
// Plugs the desktop host into a run: its button component type, the host itself, and its Tick in
// FramePhase::Ui (after the UI's clicks, so a close click and the countdown meet in a fixed order).
// Needs the presentation module's UI (AddPresentation) in the same run.

#include <memory>

#include "platform/app/app_session.hpp"

namespace orchard {

class HostActivity;

// A DesktopHost for `session`, ticking every frame (headless runs too: tests drive it so).
std::unique_ptr<HostActivity> MakeDesktopHost(AppSession& session);

// Window runs get a DesktopHost; headless runs keep the session's RecordingHost.
void AddDesktopHost(AppPlugins& plugins);

}  // namespace orchard
