// The fixed step: 50 Hz whatever the frame rate, exact over odd frame times, clamped for a slow frame.
#include <ostream>
#include <string>
#include <vector>

#include "platform/physics/tests/physics_fixture.hpp"

namespace orchard::test {
namespace {

struct FrameCase {
  std::string name;
  std::vector<double> frames;  // frame times in seconds
  std::vector<int> steps;      // fixed steps run in each frame
};
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class FixedStepTest : public PhysicsTest, public ::testing::WithParamInterface<FrameCase> {};

std::vector<double> Repeat(double seconds, int count) {
  return std::vector<double>(static_cast<size_t>(count), seconds);
}

TEST_P(FixedStepTest, EachFrameRunsTheStepsItsTimeOwes) {
  const FrameCase& c = GetParam();
  std::vector<int> steps;
  for (double seconds : c.frames) steps.push_back(Frame(seconds));
  EXPECT_EQ(steps, c.steps);
}

INSTANTIATE_TEST_SUITE_P(Frames, FixedStepTest,
                         ::testing::Values(FrameCase{"SixtyFps", Repeat(1.0 / 60, 6), {0, 1, 1, 1, 1, 1}},
                                           FrameCase{"ThirtyFps", Repeat(1.0 / 30, 3), {1, 2, 2}},
                                           FrameCase{"OddFrameTimes", {0.013, 0.027, 0.031, 0.009}, {0, 2, 1, 1}},
                                           FrameCase{"FrameOfExactlyTheClamp", {0.2, 0.019}, {10, 0}},
                                           FrameCase{
                                               "FrameJustPastTheClampDropsTheRest", {0.22, 0.019, 0.001}, {10, 0, 1}},
                                           FrameCase{"LongStallDropsTheRest", {1.0, 1.0 / 60, 1.0 / 60}, {10, 0, 1}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PhysicsTest, AnySecondOfFramesRunsFiftyStepsWhateverTheFrameRate) {
  // Over a whole second the step count does not depend on the frame rate.
  for (int framesPerSecond : {24, 30, 50, 60, 90, 144}) {
    int64_t before = world.stepCount();
    for (int i = 0; i < framesPerSecond; ++i) Frame(1.0 / framesPerSecond);
    EXPECT_EQ(world.stepCount() - before, 50) << framesPerSecond << " fps";
  }
}

}  // namespace
}  // namespace orchard::test
