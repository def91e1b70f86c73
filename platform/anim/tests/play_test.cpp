// Play on an explicit and an implicit layer, the start time, and what Play refuses.

#include "platform/anim/tests/anim_fixture.hpp"

namespace orchard::anim_test {
namespace {

struct PlayCase {
  const char* state;
  int layer;
  const char* base;  // the state names of layers 0 and 1 afterwards
  const char* face;
  const char* logged;  // part of the log line, or "" for none
};
void PrintTo(const PlayCase& c, std::ostream* out) { *out << c.state << "_on_layer_" << c.layer; }

class PlayOnLayers : public AnimTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlayOnLayers, PlaysTheStateOnTheNamedOrTheFirstLayerThatHasIt) {
  Animator& animator = MakeAnimator("controllers/layers.json");
  Frame();
  animator.Play(GetParam().state, GetParam().layer);
  EXPECT_EQ(animator.GetCurrentStateName(0), GetParam().base);
  EXPECT_EQ(animator.GetCurrentStateName(1), GetParam().face);
  if (*GetParam().logged)
    EXPECT_TRUE(log.Has(GetParam().logged)) << GetParam().logged;
  else
    EXPECT_TRUE(log.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(
    ExplicitAndImplicit, PlayOnLayers,
    ::testing::Values(PlayCase{"Wave", -1, "Wave", "Blank", ""}, PlayCase{"Smile", -1, "Idle", "Smile", ""},
                      PlayCase{"Wave", 1, "Idle", "Wave", ""}, PlayCase{"Wave", 0, "Wave", "Blank", ""},
                      PlayCase{"Smile", 0, "Idle", "Blank", "Drink: Animator.Play: no state \"Smile\" on layer 0"},
                      PlayCase{"Frown", -1, "Idle", "Blank", "Drink: Animator.Play: no state \"Frown\" on any layer"},
                      PlayCase{"Wave", 2, "Idle", "Blank", "Drink: Animator.Play: no layer 2"}));

using Play = AnimTest;

TEST_F(Play, StartsAtTheNormalisedTimeAndFiresOnlyTheEventsFromThere) {
  // The timeline clip marks 0, 25, 50 and 100 at 0, 0.25, 0.5 and 1 s.
  Animator& animator = MakeAnimator("controllers/layers.json");
  Frame();
  animator.Play("Wave", 0, 0.5f);
  EXPECT_FLOAT_EQ(animator.GetNormalizedTime(0), 0.5f);
  Frame();  // frame 2 shows 0.5 s and fires the event there
  Frames(30);
  EXPECT_THAT(calls.lines, ::testing::ElementsAre("2 Mark 50", "32 Mark 100"));
}

TEST_F(Play, RestartsTheCurrentStateFromItsBeginning) {
  Animator& animator = MakeAnimator("controllers/layers.json");
  Frame();
  animator.Play("Wave", 0, 0);
  Frames(20);
  animator.Play("Wave", 0, 0);
  Frame();
  EXPECT_THAT(calls.lines, ::testing::ElementsAre("2 Mark 0", "17 Mark 25", "22 Mark 0"));
}

TEST_F(Play, OnAnInactiveAnimatorIsIgnoredAndSaysSo) {
  Animator& animator = MakeAnimator("controllers/layers.json");
  Frame();
  animator.gameObject().SetActive(false);
  animator.Play("Wave");
  EXPECT_TRUE(log.Has("Drink: Animator.Play(\"Wave\") ignored: the animator is not active"));
  animator.gameObject().SetActive(true);
  Frame();
  EXPECT_EQ(animator.GetCurrentStateName(0), "Idle");
  EXPECT_TRUE(calls.lines.empty());
}

TEST_F(Play, LayersPlaySideBySideAndTheLaterOneWinsWhereBothAnimateATarget) {
  // Body raises y to 1 and moves x to 4; Overlay lowers y to -1.
  Animator& animator = MakeAnimator("controllers/stacked.json");
  Frame();
  EXPECT_EQ(animator.gameObject().transform().localPosition(), (Vec3{4, -1, 0}));
}

}  // namespace
}  // namespace orchard::anim_test
