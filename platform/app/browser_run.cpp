/*
 * Drives a session from the browser's main loop: after Begin, each callback takes one Step, has
 * new settings saved and, once the run stops, cancels the loop and tells the page. A
 * heap-allocated BrowserRun, passed as the callbacks' argument, carries the session and the last
 * saved write count from frame to frame.
 */
#include "platform/app/browser_run.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <exception>
#include <iostream>

namespace orchard {
namespace {

struct BrowserRun {
  std::unique_ptr<AppSession> session;
  std::uint64_t savedWrites = 0;
};

void SaveDataWhenWritten(BrowserRun& run) {
  // Two writes in one frame move the count from 3 to 5 and cause one save.
  if (run.session->storeWriteCount() == run.savedWrites) return;
  run.savedWrites = run.session->storeWriteCount();
  EM_ASM(if (Module.orchardSaveData) Module.orchardSaveData(););
}

void RunOneFrame(void* argument) {
  auto& run = *static_cast<BrowserRun*>(argument);
  std::optional<std::string> stopped;
  try {
    stopped = run.session->Step();
  } catch (const std::exception& error) {
    std::cerr << "orchard-rush: " << error.what() << '\n';
    // Step has already shut the session down before the exception arrives here.
    stopped = "error";
  }
  // Runs before the stop is handled, so writes from the last frame and its shutdown are saved too.
  SaveDataWhenWritten(run);
  if (stopped) {
    emscripten_cancel_main_loop();
    EM_ASM({ if (Module.orchardStopped) Module.orchardStopped(UTF8ToString($0)); }, stopped->c_str());
  }
}

EM_BOOL FollowPageVisibility(int /*eventType*/, const EmscriptenVisibilityChangeEvent* event, void* argument) {
  static_cast<BrowserRun*>(argument)->session->SetPageHidden(event->hidden);
  return EM_FALSE;
}

}  // namespace

void RunInBrowser(std::unique_ptr<AppSession> session) {
  session->Begin();
  // Owned by the page from here: the main loop outlives main().
  auto* run = new BrowserRun{std::move(session)};
  emscripten_set_visibilitychange_callback(run, EM_FALSE, &FollowPageVisibility);
  // A rate of 0 means the page's animation frames; false makes the call return instead of
  // simulating an endless loop.
  emscripten_set_main_loop_arg(&RunOneFrame, run, 0, false);
}

}  // namespace orchard
