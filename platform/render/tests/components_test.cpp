// Headless behaviour of the render components on a real scene: visibility, camera shake, vibration,
// particles; and the sprite path options.
#include <gtest/gtest.h>

#include <functional>

#include "platform/render/camera.hpp"
#include "platform/render/camera_shake.hpp"
#include "platform/render/vibration.hpp"
#include "platform/render/frame_builder.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/sprite_path.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "scene_fixture.hpp"

namespace orchard {
namespace {

// Each test gets a fresh fixture with the visibility scene newly loaded, so moves and activations
// in one test do not reach the next.
class RenderComponents : public SceneFixture {
 protected:
  RenderComponents() {
    runtime.log().SetEchoToStderr(false);
    runtime.LoadSceneNow("scenes/visibility.json");
  }
  // A frame as the app runs it: the visibility pass after the updates.
  void Frame() {
    runtime.RunFrame(1.0 / 60);
    UpdateVisibility(runtime.scene());
  }
  // Reads the flag stored by the last visibility pass and computes nothing itself. The answer is
  // also false when no visited renderer's object has this name; if several do, the last one
  // visited decides.
  bool Visible(const std::string& name) {
    bool visible = false;
    runtime.scene().ForEachComponent<SpriteRenderer>(std::function<void(SpriteRenderer&)>([&](SpriteRenderer& r) {
      if (r.gameObject().name == name) visible = r.isVisible();
    }));
    return visible;
  }
};

TEST_F(RenderComponents, VisibilityIsWhatTheCameraShowedAtTheEndOfThePreviousFrame) {
  EXPECT_FALSE(Visible("Inside")) << "nothing is visible before the first pass";
  Frame();
  EXPECT_TRUE(Visible("Inside"));
  EXPECT_TRUE(Visible("Edge")) << "overlapping the edge of the view counts";
  for (const char* name : {"Outside", "Disabled", "Hidden", "NoSprite"}) EXPECT_FALSE(Visible(name)) << name;

  // Moved out during a frame: still visible for the rest of that frame, gone after its pass.
  Object("Inside").transform().SetPosition({-10, 0, 0});
  EXPECT_TRUE(Visible("Inside"));
  Frame();
  EXPECT_FALSE(Visible("Inside"));

  // The camera moves: what it shows now changes.
  Object("CamShake").transform().SetPosition({10, 0, 0});
  // The view is 5.625 units wide, so with the camera at x = 10 it spans about 7.19 to 12.81 and
  // shares nothing with the old span of -2.81 to 2.81.
  Frame();
  EXPECT_TRUE(Visible("Outside"));
  EXPECT_FALSE(Visible("Edge"));
}

// Half the height is 5 units, and the 1080 × 1920 shape makes half the width 5 × 1080 / 1920 =
// 2.8125.
TEST_F(RenderComponents, MainCameraShowsTenUnitsOfHeightInPortraitShape) {
  View view = MainView(runtime.scene());
  EXPECT_FLOAT_EQ(view.world.height(), 10);
  EXPECT_FLOAT_EQ(view.world.left, -2.8125f);
  EXPECT_FLOAT_EQ(view.world.right, 2.8125f);
  Vec2 centre = view.WorldFromReference({540, 960});
  // Near zero EXPECT_FLOAT_EQ would allow almost no rounding error, so the centre is compared with
  // an absolute tolerance.
  EXPECT_NEAR(centre.x, 0, 1e-5);
  EXPECT_NEAR(centre.y, 0, 1e-5);
  // Reference pixels count downwards from the top-left corner while world y points up, so y = 0
  // there becomes +5 here.
  Vec2 top = view.WorldFromReference({0, 0});
  EXPECT_FLOAT_EQ(top.x, -2.8125f);
  EXPECT_FLOAT_EQ(top.y, 5);
}

// Records the camera's local position after each of 45 frames. A runtime of its own for each call
// means that two tracks can differ only through the seed and the number of shakes.
std::vector<Vec2> ShakeTrack(uint64_t seed, int shakes) {
  Runtime runtime(RuntimeOptions{seed, SourceDir() / "platform/render/tests/assets"});
  registerRender(runtime);
  runtime.LoadSceneNow("scenes/visibility.json");
  auto* shake = runtime.scene().Find("CamShake")->GetComponent<CameraShake>();
  // All shakes start before the first frame, so they run at the same time and not one after
  // another.
  for (int i = 0; i < shakes; ++i) shake->ShakeOnce(2.0f, 30.0f, 0.0f, 0.5f);
  std::vector<Vec2> track;
  // 45 frames are 0.75 s of game time, which has to outlast the shake: the tests expect the last
  // entry to be at rest.
  for (int frame = 0; frame < 45; ++frame) {
    runtime.RunFrame(1.0 / 60);
    Vec3 at = shake->transform().localPosition();
    track.push_back({at.x, at.y});
  }
  return track;
}

TEST(CameraShake, SameSeedShakesAlikeShakesAddAndTheCameraComesBackToRest) {
  std::vector<Vec2> once = ShakeTrack(3, 1);
  // Compared exactly, without a tolerance: the same seed must reproduce the same floats in all 45
  // frames.
  EXPECT_EQ(once, ShakeTrack(3, 1));
  EXPECT_NE(once, ShakeTrack(4, 1));
  float biggest = 0;
  // Takes the largest |x| + |y| over the first 20 frames, a third of a second, because a single
  // frame may happen to lie close to the rest position.
  for (size_t i = 0; i < 20; ++i) biggest = std::max(biggest, std::abs(once[i].x) + std::abs(once[i].y));
  EXPECT_GT(biggest, 0.05f) << "a shake of magnitude 2 moves the camera";
  // Exact zeros again: the shake's offset has to vanish completely, since even a tiny remainder
  // would fail here.
  EXPECT_EQ(once.back(), (Vec2{0, 0})) << "after its fade-out the camera is back where it was";
  std::vector<Vec2> twice = ShakeTrack(3, 2);
  EXPECT_NE(once, twice);
  EXPECT_EQ(twice.back(), (Vec2{0, 0}));
}

// No frame is run in between, so the shake must be registered by the time Vibrate returns.
TEST_F(RenderComponents, VibrationShakesTheMainCamera) {
  Vibrate(runtime);
  EXPECT_EQ(Object("CamShake").GetComponent<CameraShake>()->shakeCount(), 1);
}

TEST_F(RenderComponents, ParticlesBurstWhenShownAndDieAfterTheirLifetime) {
  // Inactive objects are not found by name; the emitter is the scene's last root.
  GameObject& sparks = runtime.scene().roots().back()->gameObject();
  // Guards the lookup by position: if another root is added after the emitter in the scene, the
  // test stops here and not with confusing particle counts.
  ASSERT_EQ(sparks.name, "Sparks");
  auto* particles = sparks.GetComponent<ParticleSystem>();
  EXPECT_EQ(particles->particleCount(), 0);
  // Set before activation because the burst happens inside SetActive: the count is already 8 on
  // the next line, with no frame run.
  particles->startColor = {0.9f, 0.2f, 0.1f, 1};
  sparks.SetActive(true);
  EXPECT_EQ(particles->particleCount(), 8);
  EXPECT_TRUE(particles->isPlaying());
  DrawList list = BuildFrame(runtime);
  // At least 8, since the scene's sprites may be in the list too. The assertion also makes sure
  // that back() below has an item to return.
  ASSERT_GE(list.items.size(), 8u);
  EXPECT_FLOAT_EQ(list.items.back().color.r, 0.9f) << "particles wear the start colour";
  // 40 frames are about 0.67 s, which must be longer than a particle's lifetime.
  for (int frame = 0; frame < 40; ++frame) Frame();
  EXPECT_EQ(particles->particleCount(), 0);
  EXPECT_FALSE(particles->isPlaying());
}

TEST(SpritePath, ReadsItsOptionsAndRefusesBadOnes) {
  SpritePath plain = ParseSpritePath("art/knives/knife_0.svg");
  EXPECT_EQ(plain.file, "art/knives/knife_0.svg");
  EXPECT_FALSE(plain.rect);
  EXPECT_FLOAT_EQ(plain.pixelsPerUnit, 100);
  // The options come in a different order from the one in the syntax description, as the parser
  // takes them in any order.
  SpritePath full = ParseSpritePath("a.svg?pivot=0.5,0.3&ppu=64&rect=0,10,32,48");
  EXPECT_FLOAT_EQ(full.pivot.y, 0.3f);
  EXPECT_FLOAT_EQ(full.pixelsPerUnit, 64);
  ASSERT_TRUE(full.rect);
  EXPECT_EQ(full.rect->y, 10);
  EXPECT_EQ(full.rect->height, 48);
  // In turn: no file, a zero scale, text for a number, one number where two are needed, a
  // fractional rectangle, an unknown option, and "nan", which strtof accepts but the finite check
  // refuses.
  for (const char* bad : {"?ppu=1", "a.svg?ppu=0", "a.svg?ppu=x", "a.svg?pivot=1", "a.svg?rect=0,0,1.5,2",
                          "a.svg?size=3", "a.svg?pivot=nan,0"})
    EXPECT_THROW(ParseSpritePath(bad), std::invalid_argument) << bad;
}

TEST_F(RenderComponents, SpritesKnowTheirSizeAndPivotHeadless) {
  // At 50 pixels a unit, a size of 2 × 1 means a picture of 100 × 50. With the pivot a quarter of
  // the way up, the sprite reaches from -0.25 to 0.75.
  AssetRef<Sprite> knife = runtime.assets().Load<Sprite>("sprites/half_red.svg?pivot=0.5,0.25&ppu=50");
  EXPECT_FLOAT_EQ(knife->size().x, 2);
  EXPECT_FLOAT_EQ(knife->size().y, 1);
  EXPECT_FLOAT_EQ(knife->localMin().y, -0.25f);
  EXPECT_FLOAT_EQ(knife->localMax().y, 0.75f);
  // The options differ, so this is another sprite, but the loader looks pictures up by file alone
  // and finds the one the first sprite still holds.
  AssetRef<Sprite> again = runtime.assets().Load<Sprite>("sprites/half_red.svg?rect=0,0,50,50");
  EXPECT_EQ(again->picture(), knife->picture()) << "sprites of one picture share it";
  // The rectangle would end at x = 60 + 50 = 110, past the picture's width of 100. The loader's
  // own exceptions are expected to reach the caller of Load as AssetError.
  EXPECT_THROW(runtime.assets().Load<Sprite>("sprites/half_red.svg?rect=60,0,50,50"), AssetError);
  EXPECT_THROW(runtime.assets().Load<Sprite>("sprites/missing.svg"), AssetError);
}

TEST(Sprite, MadeFromAPictureInMemory) {
  // An avatar photo: a 128 × 64 picture as a whole sprite, centred, 100 pixels a unit.
  std::shared_ptr<Sprite> avatar = Sprite::Whole(SpritePicture::FromImage(Image(128, 64), "avatar"));
  // 128 / 100 = 1.28 units wide; the height is 0.64, and half of it lies below the centred pivot.
  EXPECT_FLOAT_EQ(avatar->size().x, 1.28f);
  EXPECT_FLOAT_EQ(avatar->localMin().y, -0.32f);
  EXPECT_FALSE(avatar->picture()->isVector());
  EXPECT_EQ(avatar->picture()->Pixels(3).width(), 128) << "a decoded picture keeps its pixels at any scale";
  EXPECT_THROW(SpritePicture::FromImage(Image(), "empty"), ImageError);
}

}  // namespace
}  // namespace orchard
