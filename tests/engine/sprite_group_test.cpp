/*
 * Checks SpriteGroup. Members are placed as offsets from the group's position and follow it,
 * whether moved by setPosition or by a field written directly or by velocity, which update
 * applies. Alpha, scroll factor, kill and revive reach every member. Width and height are the
 * members' extent. Drawing a scaled group shrinks it about its box's middle without changing the
 * members.
 */
#include "engine/sprite_group.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "text_test_support.hpp"

namespace {

// make adds the offset to the group's position: a lands at (100+10, 50+20) = (110, 70).
TEST(SpriteGroupTest, MembersFollowTheGroupHoweverItMoves) {
  engine::SpriteGroup group(100, 50);
  auto* a = group.make<engine::Sprite>(10, 20);
  auto* b = group.make<engine::Sprite>(-5, 0);
  EXPECT_DOUBLE_EQ(a->x, 110);
  EXPECT_DOUBLE_EQ(a->y, 70);

  group.setPosition(200, 50);
  EXPECT_DOUBLE_EQ(a->x, 210);
  EXPECT_DOUBLE_EQ(b->x, 195);

  // A field written directly (as a tween does) is picked up at the next update.
  group.y = 0;
  group.update(1.0 / 60);
  EXPECT_DOUBLE_EQ(a->y, 20);

  // So is motion.
  group.velocity = {60, 0};
  // A velocity of 60 px/s over 1/60 s moves every member by one pixel: 210 to 211, and 195 to 196.
  group.update(1.0 / 60);
  EXPECT_NEAR(a->x, 211, 1e-9);
  EXPECT_NEAR(b->x, 196, 1e-9);
}

// The scroll factor is set before a is made, so make must hand the group's current settings to new
// members.
TEST(SpriteGroupTest, AlphaScrollFactorAndLifeReachEveryMember) {
  engine::SpriteGroup group;
  group.setScrollFactor(0, 0);
  auto* a = group.make<engine::Sprite>();
  EXPECT_DOUBLE_EQ(a->scrollFactor.x, 0);
  group.setAlpha(0.25);
  EXPECT_DOUBLE_EQ(a->alpha, 0.25);
  group.kill();
  EXPECT_FALSE(a->exists);
  group.revive();
  EXPECT_TRUE(a->exists);
}

}  // namespace

namespace {

TEST(SpriteGroupSizeTest, WidthAndHeightAreTheExtentOfTheMembers) {
  engine::SpriteGroup group(500, 500);
  EXPECT_EQ(group.width, 0);
  auto sized = [](double x, double y, double w, double h) {
    auto sprite = std::make_unique<engine::Sprite>(x, y);
    sprite->setSize(w, h);
    return sprite;
  };
  group.add(sized(0, 0, 300, 400));
  group.add(sized(250, 100, 100, 50));
  EXPECT_DOUBLE_EQ(group.width, 350);
  EXPECT_DOUBLE_EQ(group.height, 400);
  group.setPosition(0, 0);
  EXPECT_DOUBLE_EQ(group.width, 350);
}

}  // namespace

namespace {

using SpriteGroupDrawTest = TextFixture;

// Members start at group x 100 and 300, each 100 wide. The scale applies only when drawing, so
// their x and scale stay as they were, and edges are checked to within one pixel.
TEST_F(SpriteGroupDrawTest, AScaledGroupDrawsAboutTheMiddleOfItsBoxAndKeepsItsMembers) {
  engine::SpriteGroup group(100, 100);
  auto* left = group.make<engine::Sprite>(0, 0);
  left->makeGraphic(100, 100, engine::colors::WHITE);
  auto* right = group.make<engine::Sprite>(200, 0);
  right->makeGraphic(100, 100, engine::colors::WHITE);
  group.scale = {0.5, 0.5};
  const SDL_Rect lit = shoot(group, 500, 300).litBox();
  // The box 100..400 x 100..200 halves about (250, 150).
  EXPECT_NEAR(lit.x, 175, 1);
  EXPECT_NEAR(lit.x + lit.w, 325, 1);
  EXPECT_NEAR(lit.y, 125, 1);
  EXPECT_NEAR(lit.y + lit.h, 175, 1);
  EXPECT_EQ(left->x, 100);
  EXPECT_EQ(right->x, 300);
  EXPECT_EQ(right->scale.x, 1);
}

}  // namespace
