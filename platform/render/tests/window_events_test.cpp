// What a desktop window reports of SDL's key events, on SDL's offscreen video driver: a key goes down once and
// comes up again, so the game does not hold it for the rest of the run.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/runtime.hpp"
#include "platform/render/frame_renderer.hpp"

namespace orchard {
namespace {

void Send(Uint32 type, SDL_Keycode key, Uint16 mod) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.sym = key;
  event.key.keysym.mod = mod;
  SDL_PushEvent(&event);
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(WindowEvents, KeysComeUpAsTheyWentDownAndATabsReleaseEndsItsShiftedName) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Runtime runtime;
  std::unique_ptr<FrameRenderer> window = FrameRenderer::Create({.window = true}, runtime.log());
  Send(SDL_KEYDOWN, SDLK_SPACE, KMOD_NONE);
  Send(SDL_KEYDOWN, SDLK_TAB, KMOD_LSHIFT);
  WindowEvents down = window->PollEvents();
  EXPECT_EQ(down.keys, (std::vector<std::string>{"space", "shift+tab"}));
  EXPECT_TRUE(down.keysUp.empty());
  Send(SDL_KEYUP, SDLK_SPACE, KMOD_NONE);
  Send(SDL_KEYUP, SDLK_TAB, KMOD_NONE);  // shift went up first
  WindowEvents up = window->PollEvents();
  EXPECT_TRUE(up.keys.empty());
  EXPECT_TRUE(Has(up.keysUp, "space"));
  EXPECT_TRUE(Has(up.keysUp, "shift+tab"));
}

}  // namespace
}  // namespace orchard
