// A box of frame pixels: its area even where its edges lie far off the frame.
#include "engine/pixel_box.hpp"

#include <gtest/gtest.h>

#include <climits>

#include "engine/frame_changes.hpp"

namespace {

using engine::FrameChanges;
using engine::PixelBox;

TEST(PixelBoxTest, AreaOfABoxReachingFarOffTheFrame) {
  // The left edge of a fill at x = -1e9, as its recorded box has it.
  const int fillLeft = FrameChanges::edge(-1e9, false) - 1;
  ASSERT_EQ(fillLeft, -1'000'000'001);
  // From there to the last column there is: wider than an int counts.
  EXPECT_EQ((PixelBox{fillLeft, 0, INT_MAX, 3}.area()), 3 * (INT_MAX + 1'000'000'001L));
  EXPECT_EQ((PixelBox{0, fillLeft, 2, INT_MAX}.area()), 2 * (INT_MAX + 1'000'000'001L));
  // From there to the fill's right edge as far off the other way.
  const PixelBox wide{fillLeft, 0, FrameChanges::edge(1e9, true) + 1, 1};
  EXPECT_EQ(wide.area(), 2'000'000'002L);
  // Empty boxes, inverted ones too, have none.
  EXPECT_EQ((PixelBox{5, 5, 5, 9}.area()), 0);
  EXPECT_EQ((PixelBox{5, 9, 7, 5}.area()), 0);
}

}  // namespace
