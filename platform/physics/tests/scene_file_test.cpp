// The physics components as a scene file sets them: settings, a turning ring carrying a hinged fruit,
// and a piece on a layer that the mixer's trigger ignores. Bad shapes are reported, not built.
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "platform/physics/tests/physics_fixture.hpp"

namespace orchard::test {
namespace {

RuntimeOptions TestAssets() {
  const char* source = std::getenv("ORCHARD_SOURCE_DIR");
  RuntimeOptions options;
  options.assetRoot = std::filesystem::path(source ? source : ".") / "platform/physics/tests/assets";
  return options;
}

class SceneFileTest : public PhysicsTest {
 protected:
  SceneFileTest() : PhysicsTest(TestAssets()) {}
};

TEST_F(SceneFileTest, ALoadedRingTurnsOnItsMotorCarryingItsFruitWhileAnIgnoredLayerMeetsNothing) {
  runtime.LoadSceneNow("turning_ring.json");
  GameObject& ring = *runtime.scene().Find("Ring");
  GameObject& fruit = *runtime.scene().Find("Ring/Fruit");
  GameObject& piece = *runtime.scene().Find("Piece");
  ContactLog& mixer = *runtime.scene().Find("Mixer")->GetComponent<ContactLog>();
  EXPECT_EQ(world.gravity(), (Vec2{0, -9.81f}));
  EXPECT_FALSE(world.layerCollisions().Collides(0, 8));

  RunSteps(50);  // one second at 90°/s: a quarter turn

  EXPECT_NEAR(ring.GetComponent<Rigidbody2D>()->angularVelocity(), 90, 1);
  Vec3 fromCentre = fruit.transform().position() - ring.transform().position();
  EXPECT_NEAR(fromCentre.magnitude(), 1.5f, 2e-2f);
  EXPECT_NEAR(fromCentre.x, 0, 0.1f);
  EXPECT_NEAR(fromCentre.y, 1.5f, 0.1f);
  EXPECT_TRUE(mixer.entries.empty());

  piece.layer = 0;
  RunSteps(1);
  ASSERT_EQ(mixer.entries.size(), 1u);
  EXPECT_EQ(mixer.entries[0].other, "Piece");
  EXPECT_EQ(errors.ErrorContaining(""), "");
}

struct BadShapeCase {
  std::string name;
  std::vector<Vec2> points;
  std::string problem;
};
void PrintTo(const BadShapeCase& c, std::ostream* os) { *os << c.name; }

class BadShapeTest : public PhysicsTest, public ::testing::WithParamInterface<BadShapeCase> {};

TEST_P(BadShapeTest, IsReportedOnceWithTheObjectPathAndTakesNoPart) {
  // A body rests inside a trigger whose outline cannot be built.
  GameObject& holder = Object("Holder");
  GameObject& trigger = Object("Trigger", {}, &holder.transform());
  auto* polygon = trigger.AddComponent<PolygonCollider2D>();
  polygon->isTrigger = true;
  polygon->points = GetParam().points;
  ContactLog& log = Log(trigger);
  GameObject& body = Object("Body");
  FloatingBody(body);
  Circle(body, 0.1f, false);

  RunSteps(5);

  EXPECT_TRUE(log.entries.empty());
  std::string error = errors.ErrorContaining("Holder/Trigger");
  EXPECT_NE(error.find(GetParam().problem), std::string::npos) << error;
  EXPECT_EQ(errors.LinesContaining("Holder/Trigger"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, BadShapeTest,
    ::testing::Values(BadShapeCase{"TwoPoints", {{0, 0}, {1, 0}}, "3 to 8 points, not 2"},
                      BadShapeCase{"NinePoints", std::vector<Vec2>(9, Vec2{0, 0}), "3 to 8 points, not 9"},
                      BadShapeCase{"Concave", {{-1, -1}, {1, -1}, {0, -0.5f}, {1, 1}, {-1, 1}}, "not convex"},
                      BadShapeCase{"RepeatedPoint", {{0, 0}, {0, 0}, {1, 0}, {0, 1}}, "coincide"},
                      BadShapeCase{"Flat", {{0, 0}, {1, 0}, {2, 0}}, "no area"}),
    [](const auto& info) { return info.param.name; });

TEST_F(PhysicsTest, ACorrectedShapeIsBuiltAtTheNextStep) {
  // A trigger with too few points is fixed by code; the body inside it then gets its contact.
  GameObject& trigger = Object("Trigger");
  auto* polygon = trigger.AddComponent<PolygonCollider2D>();
  polygon->isTrigger = true;
  polygon->points = {{0, 0}, {1, 0}};
  ContactLog& log = Log(trigger);
  GameObject& body = Object("Body", {0.3f, 0.3f, 0});
  FloatingBody(body);
  Circle(body, 0.1f, false);
  RunSteps(2);
  ASSERT_TRUE(log.entries.empty());

  polygon->points.push_back({0, 1});
  RunSteps(1);
  EXPECT_EQ(log.entries.size(), 1u);
}

}  // namespace
}  // namespace orchard::test
