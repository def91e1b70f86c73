#pragma once
// The host activity the game is embedded in: it shows the adverts (interstitials, banners, rewarded
// videos) and a few service pages, and answers only with text messages to the scene object
// "AndroidObj" (Runtime::PostHostMessage), delivered between frames on the game thread.
//
// Hosts behind this interface:
//  - RecordingHost (recording_host.hpp): headless runs and tests; records every call, answers nothing.
//  - DesktopHost (desktop/desktop_host.hpp): a window run; stand-in adverts and small service panels.
//  - An Android build would put a JNI host here: each Call invokes the activity's public method of
//    that name (all return nothing), and the activity's answers arrive as the same text messages.

#include <string>
#include <string_view>
#include <vector>

namespace orchard {

// The scene object the host addresses its messages to.
inline constexpr const char* kHostObjectName = "AndroidObj";

class HostActivity {
 public:
  virtual ~HostActivity() = default;

  // Calls the activity's public method `method` with `args` (the host methods of host_methods.hpp).
  // Returns at once with no result; whatever the host shows runs on its own. A method the host lacks is
  // logged and does nothing else.
  virtual void Call(std::string_view method, const std::vector<std::string>& args) = 0;

  // True while something the host shows covers the game (a stand-in advert or service panel): the app
  // pauses the game meanwhile, as a real advert's activity pauses it.
  virtual bool IsCoveringGame() const = 0;
};

}  // namespace orchard
