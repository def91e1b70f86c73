// bench-render: one frame of a play-screen-sized scene drawn headless at 540 × 960: 150 fruit sprites from the
// game's SVG art over a background (120 of them turned, all half-transparent) and 30 UI widgets (frames,
// filled bars, texts in Chinese and Latin, buttons), on the offscreen GL renderer and on the software one;
// plus start-up to the first drawn frame (runtime, sprites loaded, renderer made, textures rasterised).
//
//   <build>/bin/bench-render [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/runtime.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/frame_builder.hpp"
#include "platform/render/frame_renderer.hpp"
#include "platform/render/register_render.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_system.hpp"

namespace orchard {
namespace {

// Times a fixed, synthetic play screen in three ways: whole frames, the draw list alone, and
// construction up to the first frame. PlayScreen fills a runtime with sprites and widgets, then
// makes a renderer, and the benchmarks differ mainly in how much of that lies inside the timed
// loop. The scene is built once per PlayScreen and not changed between frames, so repeated draws
// do the same work. Each drawn frame goes from the runtime's scene through BuildFrame to the
// renderer.
const char* const kFruits[] = {"apple", "banana", "kiwi", "lemon", "orange", "pineapple", "strawberry", "watermelon"};

class PlayScreen {
 public:
  // The steps depend on their order: sprite and UI types are registered before Build adds such
  // components, and the renderer comes last, reporting to the runtime's log.
  PlayScreen(bool gl, bool background) : runtime_(RuntimeOptions{1, ORCHARD_ASSETS}) {
    runtime_.log().SetEchoToStderr(false);
    registerRender(runtime_);
    registerUi(runtime_);
    ui_ = std::make_unique<UiSystem>(runtime_);
    Build(background);
    renderer_ = FrameRenderer::Create({.window = false, .allowGl = gl}, runtime_.log());
  }

  // Rebuilds the draw list on each call, so BM_DrawFrame's time includes the work that
  // BM_BuildFrame measures alone.
  void DrawFrame() {
    renderer_->Draw(BuildFrame(runtime_));
    // GL may return before its commands have run; without this wait the loop could time little
    // more than handing them over.
    renderer_->Finish();
  }
  Runtime& runtime() { return runtime_; }
  FrameRenderer& renderer() { return *renderer_; }

 private:
  GameObject* Sprite(const std::string& name, const std::string& sprite, Vec3 at, float angle, float scale, Color tint,
                     const char* layer = "Default") {
    GameObject* object = runtime_.scene().CreateObject(name);
    object->transform().SetLocalPosition(at);
    object->transform().SetLocalEulerAngles({0, 0, angle});
    object->transform().SetLocalScale({scale, scale, 1});
    auto* renderer = object->AddComponent<SpriteRenderer>();
    // The class name needs its namespace here because the method Sprite hides it inside
    // PlayScreen.
    renderer->sprite = runtime_.assets().Load<orchard::Sprite>(sprite);
    renderer->color = tint;
    renderer->sortingLayerName = layer;
    return object;
  }

  // Places the widget's rectangle first, then returns the widget itself so that the caller can set
  // its own fields.
  template <class Widget>
  Widget* Ui(Transform* parent, const std::string& name, Vec2 at, Vec2 size) {
    GameObject* object = runtime_.scene().CreateObject(name, parent);
    auto* rect = object->AddComponent<RectTransform>();
    rect->anchoredPosition = at;
    rect->sizeDelta = size;
    return object->AddComponent<Widget>();
  }

  void Build(bool background) {
    Random& random = runtime_.random();
    GameObject* camera = runtime_.scene().CreateObject("Main Camera");
    camera->tag = "MainCamera";
    camera->transform().SetLocalPosition({0, 0, -10});
    camera->AddComponent<Camera>();
    if (background) Sprite("Background", "art/backgrounds/orchard.svg?ppu=192", {0, 0, 0}, 0, 1, {}, "Background");
    for (int i = 0; i < 150; ++i) {
      // 8 and 3 share no factor, so within 24 sprites each fruit appears both whole and as a left
      // half: 16 different images in all. For example, i = 0 is a half apple and i = 8 a whole
      // one.
      std::string fruit = kFruits[i % 8];
      std::string file = i % 3 == 0 ? fruit + "_half_left" : fruit;
      // The last 30 sprites stay upright and take no number from the random sequence for their
      // angle.
      float angle = i < 120 ? random.Range(0.0f, 360.0f) : 0;
      Sprite("Fruit" + std::to_string(i), "art/fruits/" + file + ".svg?ppu=256",
             {random.Range(-2.5f, 2.5f), random.Range(-4.5f, 4.5f), 0}, angle, random.Range(0.5f, 1.0f),
             {1, 1, 1, 0.85f});
    }
    GameObject* canvas = runtime_.scene().CreateObject("Canvas", &camera->transform());
    // The camera stands at z = -10, so a local z of 10 puts the canvas at world z = 0, in the
    // plane of the fruits.
    canvas->transform().SetLocalPosition({0, 0, 10});
    canvas->AddComponent<Canvas>();
    Transform* root = &canvas->transform();
    const char* bars[] = {"level_bar", "timer_bar", "speed_bar"};
    for (int i = 0; i < 5; ++i) {
      std::string bar = bars[i % 3];
      // Rows are 110 apart and 96 high, leaving gaps of 14: the centres run from 800 down to 360.
      auto* frame = Ui<UiImage>(root, "Frame" + std::to_string(i), {0, 800.0f - i * 110}, {720, 96});
      frame->sprite = runtime_.assets().Load<orchard::Sprite>("art/hud/" + bar + "_frame.svg");
      auto* fill = Ui<UiImage>(root, "Fill" + std::to_string(i), {40, 800.0f - i * 110}, {600, 48});
      fill->sprite = runtime_.assets().Load<orchard::Sprite>("art/hud/" + bar + "_fill.svg");
      fill->type = ImageType::Filled;
      // Fills run from 0.2 to 1.0 in steps of 0.2, so partly filled bars are drawn as well as a
      // full one.
      fill->SetFillAmount(0.2f * static_cast<float>(i + 1));
    }
    for (int i = 0; i < 5; ++i) {
      auto* life = Ui<UiImage>(root, "Life" + std::to_string(i), {-400.0f + i * 140, 150}, {120, 120});
      life->sprite = runtime_.assets().Load<orchard::Sprite>(i < 3 ? "art/hud/life_full.svg" : "art/hud/life_lost.svg");
    }
    const char* texts[] = {"轰！", "未命中", "Level 12", "金币 1250", "此处有广告", "+3", "已选择", "Score 480", "下一关", "x3"};
    for (int i = 0; i < 10; ++i) {
      // Two columns of five rows: the remainder picks the column and the whole-number division the
      // row. Text 5 lands at x = 300, y = -340.
      auto* text = Ui<Text>(root, "Text" + std::to_string(i), {-300.0f + (i % 2) * 600, -100.0f - (i / 2) * 120}, {400, 100});
      text->text = texts[i];
      text->fontSize = 56;
      // Odd indexes, the right-hand column, get an outline, so both plain and outlined glyphs are
      // drawn.
      text->outlineWidth = i % 2 ? 3 : 0;
    }
    for (int i = 0; i < 5; ++i) {
      auto* button = Ui<Button>(root, "Button" + std::to_string(i), {-400.0f + i * 200, -800}, {180, 120});
      // The image sits on the button's own object and is given only a colour, no sprite.
      button->gameObject().AddComponent<UiImage>()->color = {0.9f, 0.5f, 0.2f, 1};
    }
  }

  // Declared first so that it is destroyed last, after the UI system and the renderer that were
  // made from it.
  Runtime runtime_;
  std::unique_ptr<UiSystem> ui_;
  std::unique_ptr<FrameRenderer> renderer_;
};

// Arguments: gl (1) or software (0); with the full-screen background (1) or the sprites and UI alone (0).
void BM_DrawFrame(benchmark::State& state) {
  PlayScreen screen(state.range(0) != 0, state.range(1) != 0);
  screen.DrawFrame();  // textures made once, as in a running game
  state.SetLabel(screen.renderer().name());
  for (auto _ : state) screen.DrawFrame();
}
BENCHMARK(BM_DrawFrame)->ArgNames({"gl", "background"})->ArgsProduct({{1, 0}, {1, 0}})->Unit(benchmark::kMillisecond);

// The CPU half of a frame: layout, sorting and the draw list, no GPU.
void BM_BuildFrame(benchmark::State& state) {
  // The software renderer is made here but draws nothing; only BuildFrame runs in the loop.
  PlayScreen screen(false, true);
  for (auto _ : state) benchmark::DoNotOptimize(BuildFrame(screen.runtime()).items.size());
}
BENCHMARK(BM_BuildFrame)->Unit(benchmark::kMillisecond);

void BM_StartUpToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    // Made anew in each pass so that nothing held by an earlier screen is reused; its destruction
    // at the end of the pass is timed too.
    PlayScreen screen(state.range(0) != 0, true);
    screen.DrawFrame();
  }
}
// A fixed count of 3 passes keeps the library from choosing its own number for this slow case.
BENCHMARK(BM_StartUpToFirstFrame)->ArgName("gl")->Arg(1)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orchard

BENCHMARK_MAIN();
