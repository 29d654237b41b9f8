/*
 * Checks that a Camera tracking an Object keeps it inside a dead zone, clamps scrolling to map
 * bounds, and shakes within limits. Each test builds a 1920×1080 camera; the following tests call
 * follow() before update() so each step moves scroll to the target.
 */
#include "engine/camera.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/object.hpp"
#include "engine/random.hpp"

namespace {

using engine::Camera;
using engine::FollowStyle;
using engine::Object;

TEST(CameraTest, TightTopDownDeadZoneIsACentredSquareOfAnEighthOfTheLargerSide) {
  Camera camera(1920, 1080);
  Object target(0, 0, 64, 64);
  camera.follow(&target, FollowStyle::TOPDOWN_TIGHT);
  ASSERT_TRUE(camera.deadzone().has_value());
  const engine::Rect dz = *camera.deadzone();
  // The larger side is 1920, and an eighth of it is 240; centring gives x = (1920 - 240) / 2 = 840
  // and y = (1080 - 240) / 2 = 420.
  EXPECT_DOUBLE_EQ(dz.width, 240);
  EXPECT_DOUBLE_EQ(dz.height, 240);
  EXPECT_DOUBLE_EQ(dz.x, 840);
  EXPECT_DOUBLE_EQ(dz.y, 420);
}

TEST(CameraTest, FollowKeepsTheTargetInTheDeadZoneWithoutSmoothing) {
  Camera camera(1920, 1080);
  Object target(900, 450, 64, 64);  // inside the dead zone (840..1080, 420..660)
  camera.follow(&target, FollowStyle::TOPDOWN_TIGHT);
  camera.update(1.0 / 60);
  EXPECT_DOUBLE_EQ(camera.scroll.x, 0);
  EXPECT_DOUBLE_EQ(camera.scroll.y, 0);

  // A jump far right and down: one update brings the right and bottom edges onto the zone's.
  target.x = 3000;
  target.y = 2000;
  camera.update(1.0 / 60);
  // Right edge 3000 + 64 = 3064 is brought onto the zone's right edge 840 + 240 = 1080, so
  // scroll.x = 1984.
  EXPECT_DOUBLE_EQ(camera.scroll.x, 3000 + 64 - 1080);
  EXPECT_DOUBLE_EQ(camera.scroll.y, 2000 + 64 - 660);

  // Back left and up: the left and top edges lead.
  target.x = 1000;
  target.y = 500;
  camera.update(1.0 / 60);
  // Now the left edge leads: 1000 minus the zone's left 840 gives scroll.x = 160.
  EXPECT_DOUBLE_EQ(camera.scroll.x, 1000 - 840);
  EXPECT_DOUBLE_EQ(camera.scroll.y, 500 - 420);
}

TEST(CameraTest, ScrollBoundsHoldTheViewInsideTheMap) {
  Camera camera(1920, 1080);
  Object target(0, 0, 64, 64);
  camera.follow(&target, FollowStyle::TOPDOWN_TIGHT);
  camera.setScrollBoundsRect(0, 0, 64 * 50, 64 * 40);
  camera.update(1.0 / 60);
  EXPECT_DOUBLE_EQ(camera.scroll.x, 0);
  EXPECT_DOUBLE_EQ(camera.scroll.y, 0);
  target.x = 64 * 49;
  target.y = 64 * 39;
  camera.update(1.0 / 60);
  // The view's right edge stops at the map's: 3200 - 1920 = 1280.
  EXPECT_DOUBLE_EQ(camera.scroll.x, 64 * 50 - 1920);
  EXPECT_DOUBLE_EQ(camera.scroll.y, 64 * 40 - 1080);

  // A map smaller than the view stays at its top-left corner.
  camera.setScrollBoundsRect(0, 0, 640, 640);
  camera.update(1.0 / 60);
  EXPECT_DOUBLE_EQ(camera.scroll.x, 0);
  EXPECT_DOUBLE_EQ(camera.scroll.y, 0);
}

TEST(CameraTest, ShakeStaysWithinTheIntensityAndEndsAfterItsDuration) {
  // A fixed seed makes the shake offsets repeat from run to run.
  engine::Random::global().seed(7);
  Camera camera(1920, 1080);
  camera.shake(0.01, 0.5);
  int steps = 0;
  bool moved = false;
  while (camera.shaking() && steps < 100) {
    camera.update(1.0 / 60);
    ++steps;
    // Intensity is a fraction of the view size: 0.01 × 1920 = 19.2 and 0.01 × 1080 = 10.8.
    EXPECT_LE(std::abs(camera.shakeOffset().x), 19.2);
    EXPECT_LE(std::abs(camera.shakeOffset().y), 10.8);
    moved = moved || camera.shakeOffset().x != 0;
  }
  EXPECT_TRUE(moved);
  // 0.5 seconds at 1/60 per step is 30 steps; the tolerance of one allows for floating-point
  // rounding.
  EXPECT_NEAR(steps, 30, 1);
  EXPECT_DOUBLE_EQ(camera.shakeOffset().x, 0);
  EXPECT_DOUBLE_EQ(camera.shakeOffset().y, 0);
  // Scrolling itself is untouched by the shake.
  EXPECT_DOUBLE_EQ(camera.scroll.x, 0);
}

}  // namespace
