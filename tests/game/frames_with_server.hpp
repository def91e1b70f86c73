#pragma once
// Frames of a headless run that waits for a score server's answers. Headless frames run far faster than
// the wall clock, and the game gives a request up by its own clock (10 s of frames): a test that let frames
// run on while the server is still busy would turn a late answer on a slow machine into a give-up. Here
// the game's clock waits for the server instead: while a request is in flight, the next frame runs only
// once one of them has finished; should the server not answer within the wait's deadline, the run stops
// there, so a hung server fails the test once instead of waiting out the deadline at every frame.

#include <functional>

#include "platform/app/app_loop.hpp"
#include "platform/net/http_client.hpp"
#include "testing/wait_until.hpp"

namespace orchard::testing {

// Runs frames until `done` holds (asked before each frame), at most `maxFrames`; true when it held.
inline bool RunUntilAnswered(AppLoop& loop, HttpClient& net, const std::function<bool()>& done, int maxFrames) {
  for (int frame = 0; frame < maxFrames && !done(); ++frame) {
    loop.RunFrame();
    const std::size_t running = net.RunningCount();
    if (running == 0) continue;
    const bool answered = WaitUntil([&] {
      net.Poll();
      return net.RunningCount() < running;
    });
    if (!answered) break;
  }
  return done();
}

}  // namespace orchard::testing
