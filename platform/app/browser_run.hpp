#pragma once
// The browser's way to run a session: the page's animation frames drive it (emscripten_set_main_loop), one
// frame each, so nothing ever loops or waits on the browser's only thread. Returns at once; the session
// lives as long as the page. Settings writes are handed to the page's data saving (Module.orchardSaveData,
// platform/web/page/data_folder.js) after the frame that made them.

#include <memory>

#include "platform/app/app_session.hpp"

namespace orchard {

void RunInBrowser(std::unique_ptr<AppSession> session);

}  // namespace orchard
