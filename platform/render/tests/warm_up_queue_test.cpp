// Pictures rasterised ahead a slice at a time: each slice within its budget, all of them finished in the
// order queued, and a picture wanted early handed over whole.

#include "platform/render/warm_up_queue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace orchard {
namespace {

constexpr long kBudget = 20000;

// Every call makes a new picture with its own id, even for a file already loaded.
std::shared_ptr<const SpritePicture> GamePicture(const std::string& path) {
  const char* root = std::getenv("ORCHARD_SOURCE_DIR");
  if (!root) throw std::runtime_error("ORCHARD_SOURCE_DIR is not set");
  return SpritePicture::FromFile(std::filesystem::path(root) / "assets/art" / path);
}

// Sizes are compared too, since 2 × 8 and 4 × 4 pictures hold equally many bytes.
bool SamePixels(const Image& a, const Image& b) {
  return a.width() == b.width() && a.height() == b.height() && a.bytes() == b.bytes();
}

struct Queued {
  std::shared_ptr<const SpritePicture> picture;
  int step;
  float scale;
};

// Two backgrounds at a third of their size, a panel and a bomb: pictures of the kinds a level shows next.
std::vector<Queued> NextPictures() {
  // orchard.svg appears twice as two separate pictures, so the queue sees different ids as well as
  // different steps.
  return {{GamePicture("backgrounds/orchard.svg"), 1, 0.33f},
          {GamePicture("backgrounds/beach.svg"), 1, 0.33f},
          {GamePicture("backgrounds/orchard.svg"), 2, 0.2f},
          {GamePicture("bombs/boom.svg"), 0, 1.0f}};
}

// Drains the queue and checks three things: no step exceeds the budget, the pixels drawn add up to
// those of the whole pictures, and the results match Pixels() in queue order.
TEST(WarmUpQueue, EachStepKeepsToItsBudgetAndAllComeOutWholeInTheOrderQueued) {
  const std::vector<Queued> queued = NextPictures();
  WarmUpQueue queue(kBudget);
  long total = 0;
  for (const Queued& q : queued) {
    queue.Add(q.picture, q.step, q.scale);
    const Image whole = q.picture->Pixels(q.scale);
    total += static_cast<long>(whole.width()) * whole.height();
  }
  // The same picture and step again must not add an entry, so the size stays that of the list.
  queue.Add(queued[0].picture, queued[0].step, queued[0].scale);  // already queued
  EXPECT_EQ(queue.size(), queued.size());

  std::vector<WarmUpQueue::Ready> ready;
  int steps = 0;
  long drawn = 0;
  while (queue.size() > 0) {
    // Stops the test from hanging if Step() makes no progress.
    ASSERT_LT(steps, 1000) << "the queue never empties";
    for (WarmUpQueue::Ready& r : queue.Step()) ready.push_back(std::move(r));
    ++steps;
    EXPECT_LE(queue.pixelsOfLastStep(), kBudget) << "step " << steps;
    drawn += queue.pixelsOfLastStep();
  }
  // Equality shows that no band was drawn twice or left out.
  EXPECT_EQ(drawn, total);
  // A step draws as many whole bands as its budget holds; a picture's last band may end it early.
  long most = 0;
  for (const Queued& q : queued) {
    const Image whole = q.picture->Pixels(q.scale);
    // At least one band a step, so the division below never has a zero divisor.
    const long bandsPerStep = std::max(1L, kBudget / (static_cast<long>(whole.width()) * SvgRaster::kBandRows));
    const long bands = (whole.height() + SvgRaster::kBandRows - 1) / SvgRaster::kBandRows;
    // Rounded up: 5 bands at 2 a step take (5 + 2 - 1) / 2 = 3 steps.
    most += (bands + bandsPerStep - 1) / bandsPerStep;
  }
  EXPECT_LE(steps, most);
  ASSERT_EQ(ready.size(), queued.size());
  for (std::size_t i = 0; i < queued.size(); ++i) {
    SCOPED_TRACE(queued[i].picture->name() + " step " + std::to_string(queued[i].step));
    EXPECT_EQ(ready[i].picture, queued[i].picture);
    EXPECT_EQ(ready[i].step, queued[i].step);
    EXPECT_TRUE(SamePixels(ready[i].pixels, queued[i].picture->Pixels(queued[i].scale)));
  }
}

// TakeNow must finish a picture from whatever state it is in and remove its entry, leaving the
// others in order.
TEST(WarmUpQueue, APictureWantedBeforeItsTurnIsHandedOverWholeAndTheRestGoOn) {
  const std::vector<Queued> queued = NextPictures();
  WarmUpQueue queue(kBudget);
  for (const Queued& q : queued) queue.Add(q.picture, q.step, q.scale);
  queue.Step();  // the first background part drawn
  for (std::size_t wanted : {0u, 2u}) {  // half drawn, and not begun
    SCOPED_TRACE(wanted);
    std::optional<Image> now = queue.TakeNow(queued[wanted].picture->id(), queued[wanted].step);
    ASSERT_TRUE(now.has_value());
    EXPECT_TRUE(SamePixels(*now, queued[wanted].picture->Pixels(queued[wanted].scale)));
    EXPECT_FALSE(queue.Has(queued[wanted].picture->id(), queued[wanted].step));
  }
  // A second request finds nothing, because the first one took the entry out.
  EXPECT_FALSE(queue.TakeNow(queued[0].picture->id(), queued[0].step).has_value());
  std::vector<std::shared_ptr<const SpritePicture>> rest;
  while (queue.size() > 0)
    for (WarmUpQueue::Ready& r : queue.Step()) rest.push_back(r.picture);
  EXPECT_EQ(rest, (std::vector{queued[1].picture, queued[3].picture}));
}

// The queue must not keep a picture alive by itself: after reset() nobody else holds the first
// one, so it should neither come out nor cost any pixels.
TEST(WarmUpQueue, PicturesNoOneHoldsAreDroppedUndrawn) {
  std::shared_ptr<const SpritePicture> dropped = GamePicture("backgrounds/kitchen.svg");
  std::shared_ptr<const SpritePicture> kept = GamePicture("bombs/boom.svg");
  WarmUpQueue queue(kBudget);
  queue.Add(dropped, 0, 0.5f);
  queue.Add(kept, 0, 1.0f);
  dropped.reset();
  std::vector<std::shared_ptr<const SpritePicture>> ready;
  long drawn = 0;
  while (queue.size() > 0) {
    for (WarmUpQueue::Ready& r : queue.Step()) ready.push_back(r.picture);
    drawn += queue.pixelsOfLastStep();
  }
  EXPECT_EQ(ready, (std::vector<std::shared_ptr<const SpritePicture>>{kept}));
  // The kept picture was queued at scale 1, so its nominal size is exactly its pixel count.
  EXPECT_EQ(drawn, static_cast<long>(kept->width()) * kept->height());
}

}  // namespace
}  // namespace orchard
