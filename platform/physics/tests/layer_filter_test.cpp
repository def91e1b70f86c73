// Physics layers: the collision matrix filters trigger contacts, changes refilter existing contacts, and
// the scene's PhysicsSettings component sets gravity and the matrix.
#include <ostream>
#include <string>
#include <vector>

#include "platform/physics/layer_matrix.hpp"
#include "platform/physics/physics_settings.hpp"
#include "platform/physics/tests/physics_fixture.hpp"

namespace orchard::test {
namespace {

struct LayerCase {
  int bodyLayer;
  int triggerLayer;
  std::vector<std::pair<int, int>> ignored;
  bool contact;
};
void PrintTo(const LayerCase& c, std::ostream* os) {
  *os << "body layer " << c.bodyLayer << ", trigger layer " << c.triggerLayer << (c.contact ? ", contact" : ", none");
}

class LayerMatrixTest : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerMatrixTest, ABodyCrossingATriggerIsReportedExactlyWhenTheirLayersCollide) {
  // A body on one layer flies through a trigger on another, under a matrix with some pairs ignored.
  const LayerCase& c = GetParam();
  LayerCollisionMatrix layers;
  for (auto [a, b] : c.ignored) layers.SetCollides(a, b, false);
  world.SetLayerCollisions(layers);
  GameObject& body = Object("Body", {-2, 0, 0});
  body.layer = c.bodyLayer;
  FloatingBody(body).SetVelocity({10, 0});
  Circle(body, 0.2f, false);
  GameObject& trigger = Object("Trigger");
  trigger.layer = c.triggerLayer;
  Box(trigger, {1, 1}, true);
  ContactLog& log = Log(trigger);

  RunSteps(25);

  EXPECT_EQ(log.entries.size(), c.contact ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Matrix, LayerMatrixTest,
                         ::testing::Values(LayerCase{0, 0, {}, true}, LayerCase{8, 8, {{8, 8}}, false},
                                           LayerCase{8, 0, {{8, 8}}, true}, LayerCase{8, 0, {{0, 8}}, false},
                                           LayerCase{0, 8, {{8, 0}}, false}, LayerCase{31, 30, {{30, 31}}, false},
                                           LayerCase{31, 30, {{31, 31}}, true}));

TEST_F(PhysicsTest, ChangingALayerFiltersAnExistingContactAgain) {
  // A body rests inside a trigger; moving it to an ignored layer ends the contact, moving it back begins a new one.
  LayerCollisionMatrix layers;
  layers.SetCollides(8, 0, false);
  world.SetLayerCollisions(layers);
  GameObject& trigger = Object("Trigger");
  Box(trigger, {2, 2}, true);
  ContactLog& log = Log(trigger);
  GameObject& piece = Object("Piece");
  FloatingBody(piece);
  Circle(piece, 0.2f, false);

  RunSteps(3);
  ASSERT_EQ(log.entries.size(), 1u);

  piece.layer = 8;
  RunSteps(3);
  EXPECT_EQ(log.entries.size(), 1u);

  piece.layer = 0;
  int64_t backAt = world.stepCount();
  RunSteps(3);
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_EQ(log.entries[1].step, backAt + 1);
}

TEST(LayerCollisionMatrix, PairsAreSymmetricAndLayersOutsideTheRangeAreRefused) {
  LayerCollisionMatrix layers;
  EXPECT_TRUE(layers.Collides(3, 9));
  layers.SetCollides(9, 3, false);
  EXPECT_FALSE(layers.Collides(3, 9));
  EXPECT_FALSE(layers.Collides(9, 3));
  EXPECT_TRUE(layers.Collides(3, 3));
  EXPECT_NO_THROW(layers.SetCollides(0, 31, false));
  EXPECT_THROW(layers.SetCollides(0, 32, false), std::out_of_range);
  EXPECT_THROW(layers.SetCollides(-1, 0, false), std::out_of_range);
  EXPECT_TRUE(layers.Collides(40, 3));  // objects on layers outside the matrix collide with everything
}

TEST_F(PhysicsTest, PhysicsSettingsInTheSceneSetGravityAndTheMatrixOrReportABadLayer) {
  // A settings object sets the world; a second one with a layer out of range is reported and changes nothing.
  GameObject& good = Object("Physics");
  good.SetActive(false);
  auto* settings = good.AddComponent<PhysicsSettings>();
  settings->gravity = {0, -20};
  settings->ignoreLayerCollision = {{8, 8}, {8, 0}};
  good.SetActive(true);
  EXPECT_EQ(world.gravity(), (Vec2{0, -20}));
  EXPECT_FALSE(world.layerCollisions().Collides(8, 8));
  EXPECT_FALSE(world.layerCollisions().Collides(0, 8));
  EXPECT_TRUE(world.layerCollisions().Collides(8, 1));

  GameObject& bad = Object("BadPhysics");
  bad.SetActive(false);
  auto* badSettings = bad.AddComponent<PhysicsSettings>();
  badSettings->gravity = {0, -1};
  badSettings->ignoreLayerCollision = {{1, 2}, {3, 40}};
  bad.SetActive(true);

  EXPECT_EQ(world.gravity(), (Vec2{0, -20}));
  EXPECT_TRUE(world.layerCollisions().Collides(1, 2));
  std::string error = errors.ErrorContaining("BadPhysics");
  EXPECT_NE(error.find("ignoreLayerCollision[1]: layer 40 is outside 0..31"), std::string::npos) << error;
}

}  // namespace
}  // namespace orchard::test
