// The main of every test program over the game's record (Modules). The record belongs to the process, so a
// test that changes it would hand its values on to the next test of the same program: here the record goes
// back to its start values when each test ends, and every test begins as a new process would.

#include <gtest/gtest.h>

#include "game/state/modules.hpp"

namespace {

class FreshRecordPerTest : public ::testing::EmptyTestEventListener {
  // After the fixture is gone, so nothing the test ran can change the record again.
  void OnTestEnd(const ::testing::TestInfo&) override { orchard::Modules::RestoreStartValues(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshRecordPerTest);  // gtest owns it
  return RUN_ALL_TESTS();
}
