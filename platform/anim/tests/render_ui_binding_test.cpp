// The bindings on the real render and UI components: a sprite renderer's tint and sprite swaps, an
// image's fill amount and colour, set by a clip through field reflection alone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/anim/animator_system.hpp"
#include "platform/anim/register_anim.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/register_render.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_system.hpp"

namespace orchard {
namespace {

TEST(RenderAndUiBindings, TintSpriteSwapAndFillAmountFollowTheClip) {
  const char* source = std::getenv("ORCHARD_SOURCE_DIR");
  Runtime runtime(RuntimeOptions{.seed = 1, .assetRoot = source ? source : "."});
  runtime.log().SetEchoToStderr(false);
  registerRender(runtime);
  registerUi(runtime);
  registerAnim(runtime);
  AnimatorSystem animators(runtime);
  runtime.LoadSceneNow("platform/anim/tests/data/scenes/drink.json");
  auto* glass = runtime.scene().Find("Drink/Glass")->GetComponent<SpriteRenderer>();
  auto* bar = runtime.scene().Find("Drink/Bar")->GetComponent<UiImage>();
  auto frames = [&](int count) {
    for (int i = 0; i < count; ++i) {
      runtime.BeginFrame(1.0 / 60.0);
      runtime.RunTimedWork();
      runtime.RunUpdates();
      animators.Step();
      runtime.EndFrame();
    }
  };

  frames(16);  // 0.25 s
  EXPECT_FLOAT_EQ(glass->color.a, 0.75f);
  EXPECT_EQ(glass->sprite.path(), "assets/art/fruits/apple.svg");
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.375f);
  EXPECT_FLOAT_EQ(bar->color.r, 0.75f);
  frames(45);  // 1 s
  EXPECT_EQ(glass->sprite.path(), "assets/art/fruits/banana.svg");
  EXPECT_FLOAT_EQ(glass->color.a, 0);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 1) << "the image clamps what the clip writes beyond its range";
}

}  // namespace
}  // namespace orchard
