/*
 * Checks the preloader: its text size and positions follow the stage height, the percentage stays
 * empty until the first update and then rounds half up, and destroy drops both texts.
 */
#include "shell/preloader.hpp"

#include <gtest/gtest.h>

#include "engine/text.hpp"

namespace {

TEST(PreloaderTest, LayoutFollowsTheStageHeight) {
  Preloader p;
  p.show(1280, 720);
  // For a 720-pixel stage these exact sizes and positions are expected; the loading text sits at
  // the left edge.
  EXPECT_EQ(p.textSize, 93);
  ASSERT_NE(p.loadingText, nullptr);
  EXPECT_EQ(p.loadingText->text(), "Loading...");
  EXPECT_DOUBLE_EQ(p.loadingText->y, 267);
  EXPECT_DOUBLE_EQ(p.progressText->y, 447);
  EXPECT_DOUBLE_EQ(p.loadingText->x, 0);
  EXPECT_EQ(p.loadingText->textColor() & 0xFFFFFF, 0xFFFFFFu);
}

TEST(PreloaderTest, PercentageRoundsHalfUpAndStartsEmpty) {
  Preloader p;
  p.show(1280, 720);
  EXPECT_EQ(p.progressText->text(), "");
  // The boundary pairs show the rounding: 0.004 stays at 0 %, while 0.005 shows 1 % and 0.995
  // shows 100 %.
  const std::pair<double, const char*> cases[] = {{0.0, "0%"},  {0.004, "0%"},   {0.005, "1%"},
                                                  {0.5, "50%"}, {0.995, "100%"}, {1.0, "100%"}};
  for (const auto& [fraction, shown] : cases) {
    p.update(fraction);
    EXPECT_EQ(p.progressText->text(), shown) << fraction;
  }
}

TEST(PreloaderTest, DestroyTakesBothTextsAway) {
  Preloader p;
  p.show(1280, 720);
  auto* loading = p.loadingText;
  p.destroy();
  EXPECT_EQ(p.loadingText, nullptr);
  EXPECT_EQ(p.progressText, nullptr);
  EXPECT_FALSE(p.children.contains(loading));
}

}  // namespace
