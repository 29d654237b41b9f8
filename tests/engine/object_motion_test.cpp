#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation_controller.hpp"
#include "engine/object.hpp"

namespace {

struct MotionCase {
  std::string name;
  double x;
  engine::Point velocity;
  engine::Point acceleration;
  engine::Point drag;
  int steps;
  double expectX;
  double expectVelocityX;
};

// Shown in test names in place of the case's bytes.
void PrintTo(const MotionCase& c, std::ostream* os) {
  *os << c.name;
}

class ObjectMotionTest : public ::testing::TestWithParam<MotionCase> {};

TEST_P(ObjectMotionTest, EndsWhereTheStepsTakeIt) {
  const MotionCase& c = GetParam();
  engine::Object o(c.x, 10, 64, 64);
  o.velocity = c.velocity;
  o.acceleration = c.acceleration;
  o.drag = c.drag;
  for (int i = 0; i < c.steps; ++i) o.update(1.0 / 60);
  EXPECT_DOUBLE_EQ(o.x, c.expectX);
  EXPECT_DOUBLE_EQ(o.velocity.x, c.expectVelocityX);
  EXPECT_EQ(o.y, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ObjectMotionTest,
    ::testing::Values(
        // A resting object a hair off a grid line is still put on it.
        MotionCase{"RestingNearAWholeNumberSettles", 3 + 1e-9, {0, 0}, {0, 0}, {0, 0}, 1, 3, 0},
        MotionCase{"RestingBetweenStaysPut", 2.5, {0, 0}, {0, 0}, {0, 0}, 5, 2.5, 0},
        MotionCase{"DragAloneDoesNotMoveARestingObject", 7, {0, 0}, {0, 0}, {50, 50}, 5, 7, 0},
        // Starting from rest: half a * t^2 after one second.
        MotionCase{"AccelerationStartsARestingObject", 0, {0, 0}, {120, 0}, {0, 0}, 60, 60, 120},
        // 192 / 60 px per step leaves dust that must not keep it off the 64 px line.
        MotionCase{"AWalkLandsOnTheGridLine", 0, {192, 0}, {0, 0}, {0, 0}, 20, 64, 192}),
    [](const auto& info) { return info.param.name; });

TEST(ObjectMotionTest, ARestingObjectStaysExactlyWhereItIs) {
  engine::Object o(-128, 1e15 + 2, 64, 64);
  o.velocity = {-0.0, 0.0};
  for (int i = 0; i < 30; ++i) o.update(1.0 / 60);
  EXPECT_EQ(o.x, -128);
  EXPECT_EQ(o.y, 1e15 + 2);
  // Moving zero pixels makes no negative zero.
  EXPECT_FALSE(std::signbit(o.velocity.x));
}

TEST(AnimationControllerFrameRateTest, ANewRateKeepsTheFramesAndTakesEffectNextStep) {
  engine::AnimationController a;
  a.add("fuse", {4, 5, 6, 7}, 12, false);
  EXPECT_TRUE(a.setFrameRate("fuse", 60));
  a.play("fuse", true);
  EXPECT_EQ(a.frameIndex(), 4);
  a.update(1.0 / 60);
  EXPECT_EQ(a.frameIndex(), 5);
  // Slower while running: one frame per five steps from here.
  EXPECT_TRUE(a.setFrameRate("fuse", 12));
  for (int i = 0; i < 4; ++i) a.update(1.0 / 60);
  EXPECT_EQ(a.frameIndex(), 5);
  a.update(1.0 / 60);
  EXPECT_EQ(a.frameIndex(), 6);
  EXPECT_FALSE(a.looped());
}

TEST(AnimationControllerFrameRateTest, AnUnknownNameChangesNothing) {
  engine::AnimationController a;
  a.add("walk", {0, 1}, 10);
  EXPECT_FALSE(a.setFrameRate("run", 60));
  EXPECT_FALSE(a.exists("run"));
  a.play("walk");
  EXPECT_DOUBLE_EQ(a.frameRate(), 10);
}

}  // namespace
