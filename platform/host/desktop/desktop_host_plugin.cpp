/*
 * Builds the desktop host for a session and ties its countdown to the frame loop. The plugin's
 * factory answers null for a headless session and a DesktopHost for a window run.
 */
#include "platform/host/desktop/desktop_host_plugin.hpp"

#include "platform/core/runtime.hpp"
#include "platform/host/desktop/desktop_host.hpp"

namespace orchard {

std::unique_ptr<HostActivity> MakeDesktopHost(AppSession& session) {
  Runtime& runtime = session.runtime();
  registerDesktopHostComponents(runtime.registry());
  auto host = std::make_unique<DesktopHost>(runtime);
  // Raw: the session closes the host at shutdown, after the last frame.
  session.hooks().Add(FramePhase::Ui, [desktop = host.get()](double frameSeconds) { desktop->Tick(frameSeconds); });
  return host;
}

void AddDesktopHost(AppPlugins& plugins) {
  plugins.makeHost = [](AppSession& session) -> std::unique_ptr<HostActivity> {
    if (session.options().headless) return nullptr;
    return MakeDesktopHost(session);
  };
}

}  // namespace orchard
