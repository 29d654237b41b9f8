/*
 * Checks a non-solid pointer sprite that circles its parent's centre at a radius of 80 pixels, on
 * the side facing the target's centre. Its angle is in degrees and grows clockwise, since screen y
 * points down: below is 90, left is 180, above is 270, and right is 360.
 */
#include "play/compass_pointer.hpp"

#include <gtest/gtest.h>

#include "support/harness.hpp"

namespace {

TEST(CompassPointerTest, CirclesTheParentTowardsTheTarget) {
  Harness h;
  engine::Sprite parent(100, 200);
  parent.setSize(64, 64);  // centre (132, 232)
  engine::Sprite target(0, 0);
  target.setSize(32, 32);
  play::CompassPointer pointer(&parent, &target);
  EXPECT_FALSE(pointer.solid());
  EXPECT_EQ(pointer.offset.x, 10);
  EXPECT_EQ(pointer.offset.y, 12);

  struct Case {
    const char* name;
    double targetCentreX, targetCentreY;
    double x, y, angle;
  };
  // Straight right gives 360, not 0, and when the two centres coincide the pointer goes to the
  // left at 180.
  const Case cases[] = {
      {"same centre points left", 132, 232, 132 - 80, 232, 180},
      {"straight right", 500, 232, 132 + 80, 232, 360},
      {"straight below", 132, 900, 132, 232 + 80, 90},
      {"straight above", 132, -300, 132, 232 - 80, 270},
      {"straight left", -400, 232, 132 - 80, 232, 180},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The target is 32 × 32, so taking 16 off each coordinate puts its centre on the case's point.
    target.setPosition(c.targetCentreX - 16, c.targetCentreY - 16);
    pointer.update(1.0 / 60);
    EXPECT_NEAR(pointer.x, c.x, 1e-9);
    EXPECT_NEAR(pointer.y, c.y, 1e-9);
    EXPECT_NEAR(pointer.angle, c.angle, 1e-9);
  }

  // It follows the parent as it moves.
  target.setPosition(1000 - 16, 232 - 16);
  // The parent's centre moves to (332, 232); the next update carries the pointer with it, 80
  // pixels to the right.
  parent.setPosition(300, 200);
  pointer.update(1.0 / 60);
  EXPECT_NEAR(pointer.x, 332 + 80, 1e-9);
}

}  // namespace
