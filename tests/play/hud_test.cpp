/*
 * Tests play::Hud on a 1920-px-wide screen. The health bar is a tiled sprite 140 px wide per
 * health point, drawn once per started 140 px. The dice count is right-aligned 10 px left of its
 * icon, and all four members have a zero scroll factor. The static helpers round the figures:
 * heartsFor rounds halves up, turns NaN and negatives into 0 and caps at MAX_HEARTS. wholeDice
 * truncates toward zero, turns NaN into 0 and clamps at ±2^53.
 */
#include "play/hud.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/game.hpp"
#include "engine/renderer.hpp"
#include "engine/text.hpp"
#include "engine/tiled_sprite.hpp"
#include "support/harness.hpp"

namespace {

class HudTest : public ::testing::Test {
 protected:
  Harness h;
  play::Hud hud;
};

TEST_F(HudTest, StartsWithOneHealthAndNoDice) {
  EXPECT_EQ(hud.health->width, 140);
  EXPECT_EQ(hud.health->height, 94);
  EXPECT_EQ(hud.health->x, 20);
  EXPECT_EQ(hud.health->y, 20);
  EXPECT_EQ(hud.diceQty->text(), "0");
  // Everything stays put whatever the camera does.
  for (engine::Basic* m : hud.members()) {
    auto* o = dynamic_cast<engine::Object*>(m);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->scrollFactor.x, 0);
    EXPECT_EQ(o->scrollFactor.y, 0);
  }
  ASSERT_EQ(hud.members().size(), 4u);
}

TEST_F(HudTest, BarWidthFollowsHealth) {
  struct Case {
    int health;
    double width;
  };
  // Negative health gives a zero-width bar rather than a negative one.
  for (const Case c : {Case{0, 0}, Case{1, 140}, Case{3, 420}, Case{-2, 0}}) {
    hud.setValues(c.health, 0);
    EXPECT_EQ(hud.health->width, c.width) << c.health;
  }
}

TEST(HudFigures, HealthAndDiceBecomeWholeNumbersWithoutOverflow) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct HeartCase {
    double health;
    int hearts;
  };
  for (const HeartCase c :
       {HeartCase{2, 2}, HeartCase{1.5, 2}, HeartCase{1.49, 1}, HeartCase{0.4, 0}, HeartCase{0, 0},
        HeartCase{-3, 0}, HeartCase{nan, 0}, HeartCase{-inf, 0}, HeartCase{1e6, play::Hud::MAX_HEARTS},
        HeartCase{2147483648.0, play::Hud::MAX_HEARTS}, HeartCase{1e300, play::Hud::MAX_HEARTS},
        HeartCase{inf, play::Hud::MAX_HEARTS}}) {
    EXPECT_EQ(play::Hud::heartsFor(c.health), c.hearts) << c.health;
  }
  struct DiceCase {
    double dice;
    int64_t whole;
  };
  for (const DiceCase c : {DiceCase{12, 12}, DiceCase{4.7, 4}, DiceCase{-3.5, -3}, DiceCase{nan, 0},
                           DiceCase{4e9, 4000000000}, DiceCase{9007199254740991.0, 9007199254740991},
                           DiceCase{1e300, 9007199254740992}, DiceCase{-inf, -9007199254740992}}) {
    EXPECT_EQ(play::Hud::wholeDice(c.dice), c.whole) << c.dice;
  }
}

TEST_F(HudTest, DiceCountIsRightAlignedAgainstTheIcon) {
  // Relies on the icon being the third member in the HUD's member order.
  auto* icon = dynamic_cast<engine::Sprite*>(hud.members()[2]);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->x, 1920 - icon->width - 20);
  EXPECT_EQ(icon->y, 20);
  EXPECT_EQ(hud.diceQty->y, 20);
  for (int dice : {0, 7, 42, 12345}) {
    hud.setValues(1, dice);
    EXPECT_EQ(hud.diceQty->text(), std::to_string(dice));
    // The field keeps its place; right alignment puts the digits' end 10 px left of the icon.
    EXPECT_EQ(hud.diceQty->alignment(), engine::TextAlign::RIGHT);
    EXPECT_DOUBLE_EQ(hud.diceQty->x + hud.diceQty->width, icon->x - 10) << dice;
  }
}

TEST_F(HudTest, BarDrawsOneCopyPerStartedPoint) {
  auto& renderer = h.game().renderer();
  struct Case {
    double width;
    int copies;
  };
  // 150 px is more than one 140-px point, so it draws two copies; 420 draws exactly three.
  for (const Case c : {Case{0, 0}, Case{140, 1}, Case{150, 2}, Case{420, 3}}) {
    hud.health->setSize(c.width, hud.health->height);
    renderer.resetDrawCalls();
    hud.health->draw(renderer);
    EXPECT_EQ(renderer.drawCalls(), c.copies) << c.width;
  }
}

}  // namespace
