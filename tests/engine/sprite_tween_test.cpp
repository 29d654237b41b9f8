// Tweens that change a sprite belong to it: they end with it and can be completed through it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ease.hpp"
#include "engine/game.hpp"
#include "engine/group.hpp"
#include "engine/sprite.hpp"
#include "support/harness.hpp"

namespace {

using engine::TweenField;

// Each test gets its own Harness, whose game owns the TweenManager used here.
class SpriteTweenTest : public ::testing::Test {
 protected:
  engine::TweenManager& tweens() { return h.game().tweens(); }
  Harness h;
};

// Halfway through, at 0.2 of 0.5 s, elasticOut overshoots, giving x = 10 + 100*0.9375 = 103.75. At
// the end every field must equal its target exactly, not just approximately.
TEST_F(SpriteTweenTest, NamedFieldsReachTheirTargetsExactly) {
  engine::Sprite s(10, 20);
  tweens().tween(s,
                 {{TweenField::X, 110},
                  {TweenField::Y, -5},
                  {TweenField::SCALE_X, 1.5},
                  {TweenField::SCALE_Y, 0},
                  {TweenField::ALPHA, 0.25},
                  {TweenField::ANGLE, 90}},
                 0.5, {.ease = engine::Ease::elasticOut});
  tweens().update(0.2);
  EXPECT_NEAR(s.x, 10 + 100 * (1 - 0.0625), 1e-9);  // elasticOut swings back at 0.4
  tweens().update(0.3);
  EXPECT_EQ(s.x, 110);
  EXPECT_EQ(s.y, -5);
  EXPECT_EQ(s.scale.x, 1.5);
  EXPECT_EQ(s.scale.y, 0);
  EXPECT_EQ(s.alpha, 0.25);
  EXPECT_EQ(s.angle, 90);
}

// Removing the sprite from its group drops both the field tween and the path tween, and onComplete
// never runs, even after the full duration has passed.
TEST_F(SpriteTweenTest, ATweenDiesWithTheSpriteItChanges) {
  engine::Group owner;
  auto* picture = owner.make<engine::Sprite>(0, 0);
  int completions = 0;
  tweens().tween(*picture, {{TweenField::SCALE_X, 2}}, 1.0,
                 {.onComplete = [&](engine::Tween) { ++completions; }});
  tweens().path(*picture, {{0, 0}, {0, -50}, {0, 0}}, 1.0);
  ASSERT_EQ(tweens().size(), 2u);
  owner.remove(picture);
  EXPECT_EQ(tweens().size(), 0u);
  tweens().update(2.0);
  EXPECT_EQ(completions, 0);
}

TEST_F(SpriteTweenTest, CompletingASpritesTweensLandsThemAndLeavesOthersRunning) {
  engine::Sprite hopper(0, 100);
  engine::Sprite other(0, 0);
  int landed = 0;
  tweens().path(hopper, {{0, 100}, {0, 50}, {0, 100}}, 0.2,
                {.ease = engine::Ease::quadOut, .onComplete = [&](engine::Tween) { ++landed; }});
  tweens().tween(other, {{TweenField::X, 100}}, 1.0);
  tweens().update(0.05);
  // After 0.05 of 0.2 s the hop is partway up, so the completion below really moves the sprite.
  ASSERT_LT(hopper.y, 100);
  // This jumps the hopper's path to its last point (y 100) and runs its onComplete once, while the
  // tween on other keeps its partial progress.
  tweens().completeTweensOf(hopper);
  EXPECT_EQ(hopper.y, 100);
  EXPECT_EQ(landed, 1);
  EXPECT_EQ(tweens().size(), 1u);
  EXPECT_GT(other.x, 0);
  EXPECT_LT(other.x, 100);
}

}  // namespace
