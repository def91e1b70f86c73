// Long seeded plays of the real level scene by the autoplay input source.

#include <gtest/gtest.h>

#include "game/play/fruits/random_fruits.hpp"
#include "game/play/lives/toss_controller.hpp"
#include "platform/physics/colliders2d.hpp"
#include "tests/game/keep_playing.hpp"
#include "tests/game/level_fixture.hpp"

namespace orchard {
namespace {

class AutoplayScenario : public LevelScene {};

// Every slot of the ring has placed its fruit or bomb (a toss ring's slots place theirs when their group
// is first tossed) and every fruit has been struck (its collider is off); false for a ring with no fruit.
bool AllFruitsCut(const GameObject& ring) {
  int fruits = 0;
  int cut = 0;
  bool slotsFilled = true;
  const std::function<void(const Transform&)> visit = [&](const Transform& at) {
    const GameObject& object = at.gameObject();
    if (object.GetComponent<RandomFruits>() && at.childCount() == 0) slotsFilled = false;
    if (object.tag == "Fruits") {
      ++fruits;
      const Collider2D* collider = object.GetComponent<Collider2D>();
      cut += !collider || !collider->enabled();
    }
    for (const Transform* child : at.children()) visit(*child);
  };
  visit(ring.transform());
  return slotsFilled && fruits > 0 && cut == fruits;
}

// Follows the active ring frame by frame: how long a ring whose fruits are all cut stays on screen.
class RingWatch {
 public:
  void See(GameObject* ring, float now) {
    if (!ring) return;
    if (!(current_ == ObjectRef(ring))) {
      current_ = ring;
      allCutAt_ = -1;
      ++rings_;
      tossRings_ += ring->GetComponent<TossController>() != nullptr;
    }
    if (allCutAt_ < 0 && AllFruitsCut(*ring)) allCutAt_ = now;
    if (allCutAt_ >= 0) worstLinger_ = std::max(worstLinger_, now - allCutAt_);
  }
  int rings() const { return rings_; }
  int tossRings() const { return tossRings_; }
  float worstLinger() const { return worstLinger_; }

 private:
  ObjectRef current_;
  float allCutAt_ = -1;
  float worstLinger_ = 0;
  int rings_ = 0;
  int tossRings_ = 0;
};

constexpr float kLingerLimit = 4.0f;

TEST_F(AutoplayScenario, TheAutoplayClearsTheFirstLevelAndNoClearedRingLingers) {
  // A fresh install played by --autoplay: rings are cleared and replaced, and the level-complete panel
  // opens within two minutes of play.
  Start(2, {.autoplay = true});
  RingWatch watch;
  ASSERT_TRUE(RunUntil(
      [&] {
        watch.See(gm().activeFruitCont.get(), Seconds());
        return Ui("LevComp").activeSelf();
      },
      120 * 60));
  EXPECT_GE(gm().ScoreCount, 10);
  EXPECT_FALSE(lives().CheckGameOver());
  EXPECT_GE(watch.rings(), 2);
  EXPECT_LT(watch.worstLinger(), kLingerLimit);
}

TEST_F(AutoplayScenario, AimingAtBombsTheAutoplayMeetsOneOnlyAfterALevelIsComplete) {
  // A fresh install played by --autoplay-bombs, as the browser bench plays it: the first level is cleared
  // with no blast, then a knife thrown into a bomb blows it up in the second.
  Start(2, {.autoplay = true, .autoplayIntoBombs = true});
  bool completed = false;
  bool blastBeforeComplete = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        completed = completed || Ui("LevComp").activeSelf();
        const bool blast = runtime().scene().Find("Explosion") != nullptr;
        blastBeforeComplete = blastBeforeComplete || (blast && !completed);
        return blast && completed;
      },
      240 * 60));
  EXPECT_FALSE(blastBeforeComplete);
  EXPECT_EQ(store().GetInt("LevCount", 0), 2);
}

TEST_F(AutoplayScenario, OverTenMinutesOneRingInFiveIsATossRingAndNoClearedRingLingers) {
  // Ten minutes of seeded autoplay with the bar, the lives and the time kept from ending the play:
  // about a fifth of the rings are toss rings, and every ring whose fruits are all cut is replaced soon.
  Start(5, {.autoplay = true});
  RingWatch watch;
  for (int frame = 0; frame < 600 * 60; ++frame) {
    KeepPlaying(runtime());
    Frame();
    watch.See(gm().activeFruitCont.get(), Seconds());
  }
  const int rings = watch.rings();
  const int toss = watch.tossRings();
  const double share = static_cast<double>(toss) / rings;
  EXPECT_GE(rings, 60);
  EXPECT_GT(share, 0.1);
  EXPECT_LT(share, 0.3);
  EXPECT_LT(watch.worstLinger(), kLingerLimit);
  RecordProperty("rings", rings);
  RecordProperty("tossRings", toss);
  RecordProperty("worstLingerMs", static_cast<int>(watch.worstLinger() * 1000));
}

}  // namespace
}  // namespace orchard
