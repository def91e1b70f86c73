// Where the focus moves among stops laid out by hand: the arrows' cone and weighting, and the ends.
#include <gtest/gtest.h>

#include "platform/ui/focus_order.hpp"

namespace orchard {
namespace {

TEST(FocusOrder, ArrowsPreferWhatLiesAheadAndIgnoreWhatLiesFarAside) {
  // 0 in the middle; 1 straight up but far; 2 up and a little aside, nearer (outside the cone of Right);
  // 3 farther right and a little up (outside the cone of Up); 4 down-left, on the edge of both cones.
  const std::vector<FocusStop> stops{{nullptr, {0, 0}}, {nullptr, {0, 10}}, {nullptr, {1, 4}}, {nullptr, {10, 3}},
                                     {nullptr, {-3, -3}}};
  struct Case {
    FocusMove move;
    size_t to;
  };
  for (const Case& c : {Case{FocusMove::Up, 2}, Case{FocusMove::Right, 3}, Case{FocusMove::Down, 4},
                        Case{FocusMove::Left, 4}}) {
    SCOPED_TRACE(static_cast<int>(c.move));
    EXPECT_EQ(MoveFocus(stops, 0, c.move), c.to);
  }
  EXPECT_EQ(MoveFocus(stops, 3, FocusMove::Right), 3u) << "nothing further right: it stays";
  EXPECT_EQ(MoveFocus(stops, 1, FocusMove::Up), 1u);
}

TEST(FocusOrder, NoStopsMeansNoFocusAndAStaleStopCountsAsNone) {
  for (FocusMove move : {FocusMove::Next, FocusMove::Previous, FocusMove::Left, FocusMove::Down})
    EXPECT_EQ(MoveFocus({}, 0, move), std::nullopt);
  const std::vector<FocusStop> two{{nullptr, {0, 0}}, {nullptr, {1, 0}}};
  EXPECT_EQ(MoveFocus(two, 5, FocusMove::Next), 0u) << "the stops changed under the focus";
  EXPECT_EQ(MoveFocus(two, std::nullopt, FocusMove::Previous), 1u);
}

}  // namespace
}  // namespace orchard
