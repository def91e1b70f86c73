// Value types: curves, random draws over closed ranges, the exact clock, transforms, dumps.

#include "platform/core/tests/runtime_fixture.hpp"

#include <set>

namespace orchard::core_test {
namespace {

// One curve, the time to ask for and the value expected there. A key lists its time and value
// first, then its two tangents.
struct CurveCase {
  const char* name;
  std::vector<CurveKey> keys;
  float time;
  float value;
};

class CurveValues : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveValues, AreHermiteBetweenKeysAndClampedOutside) {
  const CurveCase& c = GetParam();
  EXPECT_NEAR(Curve(c.keys).Evaluate(c.time), c.value, 1e-5f);
}

const std::vector<CurveKey> kRamp = {{0, 0, 0, 0}, {2, 4, 0, 0}};            // smoothstep from 0 to 4
const std::vector<CurveKey> kLine = {{0, 1, 2, 2}, {1, 3, 2, 2}};            // tangents matching the slope
const std::vector<CurveKey> kThree = {{1, 0, 0, 0}, {0, 5, 0, 0}, {2, 5, 0, 0}};  // unsorted on purpose

// Quarter asks at 0.5 on a ramp 2 long, so t = 0.25 and 3t² - 2t³ = 0.1875 - 0.03125 = 0.15625,
// times the height 4. LineIsExact gives 1 + 2 * 0.25 = 1.5. SortedMiddle lies halfway between the
// sorted keys (0, 5) and (1, 0), hence 2.5. An empty curve gives 0.
INSTANTIATE_TEST_SUITE_P(
    Table, CurveValues,
    ::testing::Values(CurveCase{"Empty", {}, 3, 0}, CurveCase{"SingleKey", {{1, 7, 0, 0}}, -5, 7},
                      CurveCase{"BeforeFirst", kRamp, -1, 0}, CurveCase{"AfterLast", kRamp, 9, 4},
                      CurveCase{"AtKey", kRamp, 2, 4}, CurveCase{"Middle", kRamp, 1, 2},
                      CurveCase{"Quarter", kRamp, 0.5f, 4 * 0.15625f}, CurveCase{"LineIsExact", kLine, 0.25f, 1.5f},
                      CurveCase{"SortedOnBuild", kThree, 1, 0}, CurveCase{"SortedMiddle", kThree, 0.5f, 2.5f}),
    [](const ::testing::TestParamInfo<CurveCase>& info) { return std::string(info.param.name); });

TEST(Curve, KnowsItsFirstAndLastKeyTimes) {
  Curve curve(kThree);
  // The key given first has time 1, so 0 is right only after sorting.
  EXPECT_EQ(curve.firstKeyTime(), 0);
  EXPECT_EQ(curve.lastKeyTime(), 2);
}

TEST(RandomDraws, CoverBothEndsOfClosedRangesAndNothingOutside) {
  Random random(42);
  std::set<int> seen;
  // The two start at opposite ends of the range, so the draws themselves must pull them to 0 and
  // 1.
  float lowest = 1;
  float highest = 0;
  // With 20000 uniform draws, missing the lowest thousandth has a chance of about e^-20, and the
  // fixed seed makes each run the same.
  for (int i = 0; i < 20000; ++i) {
    int n = random.Range(0, 4);
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 4);
    seen.insert(n);
    EXPECT_EQ(random.Range(3, 3), 3);
    float f = random.Range(-1.5f, 1.5f);
    ASSERT_GE(f, -1.5f);
    ASSERT_LE(f, 1.5f);
    float u = random.value();
    lowest = std::min(lowest, u);
    highest = std::max(highest, u);
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));
  EXPECT_LT(lowest, 0.001f);
  EXPECT_GT(highest, 0.999f);
  EXPECT_EQ(random.Range(5, 1) >= 1, true) << "reversed bounds are swapped";
}

TEST(RandomDraws, AreTheSameForOneSeedAndDifferForAnother) {
  Random a(7);
  Random b(7);
  Random c(8);
  std::vector<int> drawsA;
  std::vector<int> drawsB;
  std::vector<int> drawsC;
  for (int i = 0; i < 50; ++i) {
    drawsA.push_back(a.Range(0, 1000));
    drawsB.push_back(b.Range(0, 1000));
    drawsC.push_back(c.Range(0, 1000));
  }
  EXPECT_EQ(drawsA, drawsB);
  EXPECT_NE(drawsA, drawsC);
  // Pinned: the mapping is ours, so these hold with any standard library.
  Random pinned(1);
  // The standard fixes the output of mt19937_64 for a seed but leaves its distributions to each
  // library. The expected value is therefore the first raw output modulo 100, the size of the
  // closed range 0 to 99.
  EXPECT_EQ(pinned.Range(0, 99), static_cast<int>(std::mt19937_64(1)() % 100));
}

TEST(Clock, SixtyFramesOfASixtiethMakeExactlyOneSecond) {
  Time time;
  for (int i = 0; i < 60; ++i) time.Advance(1.0 / 60);
  // Compared in whole ticks with no tolerance. That needs each frame to count exactly a sixtieth
  // of ticksPerSecond, with no rounding left over to add up.
  EXPECT_EQ(time.now(), Time::ticksPerSecond);
  EXPECT_EQ(time.frameCount(), 60);
  EXPECT_EQ(time.time(), 1.0f);
  EXPECT_NEAR(time.deltaTime(), 1.0f / 60, 1e-7f);
  EXPECT_NEAR(time.smoothDeltaTime(), 1.0f / 60, 1e-7f);
  EXPECT_EQ(Time::TicksFromDelay(0.2f), Time::ticksPerSecond / 5);
  EXPECT_EQ(Time::TicksFromDelay(1.0f / 60), Time::ticksPerSecond / 60);
  // 12.3f is not exactly 12.3, yet the delay must come out as 123 tenths of a second to the tick.
  EXPECT_EQ(Time::TicksFromDelay(12.3f), Time::ticksPerSecond / 10 * 123);
  // A negative delay counts as none.
  EXPECT_EQ(Time::TicksFromDelay(-3), 0);
}

TEST(Clock, TheGameClockStandsStillWhileAnyNamedHoldIsOnAndGoesOnWithoutAJump) {
  // Two reasons overlap (the application paused, an advert over the game): the game clock waits for
  // both to be released; the real clock and the frame count never stop.
  Time time;
  for (int i = 0; i < 30; ++i) time.Advance(1.0 / 60);
  time.HoldGameClock("application");
  time.HoldGameClock("advert");
  // Holding the same name twice counts once: the single release of "advert" below is enough to end
  // it.
  time.HoldGameClock("advert");
  for (int i = 0; i < 60; ++i) time.Advance(1.0 / 60);
  EXPECT_EQ(time.now(), Time::ticksPerSecond / 2);
  EXPECT_EQ(time.deltaTime(), 0);
  EXPECT_EQ(time.smoothDeltaTime(), 0);
  time.ReleaseGameClock("advert");
  time.Advance(1.0 / 60);
  EXPECT_TRUE(time.gameClockPaused()) << "the application still holds it";
  EXPECT_EQ(time.now(), Time::ticksPerSecond / 2);
  time.ReleaseGameClock("application");
  // Releasing a name that is not held does nothing.
  time.ReleaseGameClock("application");
  time.Advance(1.0 / 60);
  EXPECT_FALSE(time.gameClockPaused());
  // 30 frames before the holds and one after them; the 61 held frames add nothing, and no catch-up
  // step follows.
  EXPECT_EQ(time.now(), Time::ticksPerSecond / 2 + Time::ticksPerSecond / 60);
  EXPECT_NEAR(time.smoothDeltaTime(), 1.0f / 60, 1e-7f);
  // The real clock counts all the frames: 30 + 60 + 1 + 1 = 92.
  EXPECT_EQ(time.realNow(), Time::ticksPerSecond / 60 * 92);
  EXPECT_EQ(time.frameCount(), 92);
}

TEST(TransformMath, ComposesParentsAndRoundTripsWorldPositions) {
  Runtime runtime;
  GameObject* parent = runtime.scene().CreateObject("Parent");
  parent->transform().SetLocalPosition({1, 1, 0});
  parent->transform().SetLocalEulerAngles({0, 0, 90});
  parent->transform().SetLocalScale({2, 2, 1});
  GameObject* child = runtime.scene().CreateObject("Child", &parent->transform());
  child->transform().SetLocalPosition({1, 0, 0});
  // Scale, then rotation, then translation: (1, 0, 0) becomes (2, 0, 0), turned by 90 degrees (0,
  // 2, 0), and moved by the parent's (1, 1, 0) it ends at (1, 3, 0).
  Vec3 world = child->transform().position();
  EXPECT_NEAR(world.x, 1, 1e-5);
  EXPECT_NEAR(world.y, 3, 1e-5);
  child->transform().SetPosition({-2, 5, 0});
  EXPECT_NEAR(child->transform().position().x, -2, 1e-5);
  EXPECT_NEAR(child->transform().position().y, 5, 1e-5);
  child->transform().SetEulerAngles({0, 0, 30});
  // The parent is turned by 90, so a world angle of 30 needs 30 - 90 = -60 locally, which is
  // reported as 300.
  EXPECT_NEAR(child->transform().localEulerAngles().z, 300, 1e-4);
  EXPECT_NEAR(child->transform().eulerAngles().z, 30, 1e-4);
  uint64_t before = child->transform().writeStamp();
  parent->transform().Translate({1, 0, 0});
  EXPECT_GT(child->transform().writeStamp(), before) << "a parent's write shows in the child's stamp";
}

TEST(TransformMath, ASpinOfMinusTwentyDegreesAFrameStaysExact) {
  Runtime runtime;
  Transform& knife = runtime.scene().CreateObject("Knife")->transform();
  for (int i = 0; i < 18; ++i) knife.Rotate({0, 0, -20});
  // 18 turns of -20 make -360, read back as 0. The comparison is exact, so angles must not pick up
  // rounding errors from turn to turn.
  EXPECT_EQ(knife.eulerAngles(), (Vec3{0, 0, 0}));
  knife.Rotate({0, 0, -20});
  EXPECT_EQ(knife.eulerAngles(), (Vec3{0, 0, 340}));
}

TEST(TransformMath, EulerAnglesSurviveAQuaternionRoundTrip) {
  for (Vec3 euler : {Vec3{10, 20, 30}, Vec3{0, 90, 0}, Vec3{45, 0, 300}, Vec3{80, 200, 10}}) {
    Vec3 back = Quat::FromEuler(euler).ToEuler();
    Vec3 probe{0.3f, -0.7f, 0.2f};
    // Different angle triples can describe the same rotation, so the test compares where a probe
    // vector ends up and not the angles themselves.
    Vec3 a = Quat::FromEuler(euler).Rotate(probe);
    Vec3 b = Quat::FromEuler(back).Rotate(probe);
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
  }
}

class Score : public Component {
 public:
  void VisitFields(FieldVisitor& v) override {
    v.field("score", score);
    v.field("levels", levels);
    v.field("tint", tint);
    // NoDump leaves the field out of the state dump: the 99 does not appear in the expected text.
    v.field("cache", cache, FieldFlag::NoDump);
  }
  int32_t score = 12;
  std::vector<Slot> levels{{1, {}}};
  Color tint{1, 0, 0, 1};
  int32_t cache = 99;
};

TEST(Dumps, HoldTheFieldsOfRegisteredTypesOfActiveObjectsAndTheSections) {
  Runtime runtime;
  runtime.registry().add<Score>("Score", ComponentOptions{.dump = true});
  GameObject* canvas = runtime.scene().CreateObject("Canvas");
  Score* score = runtime.scene().CreateObject("Score", &canvas->transform())->AddComponent<Score>();
  score->levels[0].box = canvas;
  // The same registered component, but on an inactive object, so "Hidden" must not show up.
  runtime.scene().CreateObject("Hidden")->AddComponent<Score>()->gameObject().SetActive(false);
  runtime.AddDumpSection("store", [] { return nlohmann::json{{"LevCount", 2}}; });
  // The whole text is compared. nlohmann::json keeps object keys sorted, so "box" comes before
  // "index" and "levels" before "score", whatever order VisitFields uses. Canvas has no component
  // of its own and appears only in the path "Canvas/Score" and as the value of the reference.
  EXPECT_EQ(runtime.DumpState().dump(),
            R"({"objects":{"Canvas/Score":{"Score":{"levels":[{"box":"Canvas","index":1}],)"
            R"("score":12,"tint":[1.0,0.0,0.0,1.0]}}},"store":{"LevCount":2}})");
}

}  // namespace
}  // namespace orchard::core_test
