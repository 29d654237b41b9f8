/*
 * Checks the mouse state of engine::Input: its position, the left button and the wheel, each
 * changing only at an update.
 */
#include <gtest/gtest.h>

#include "engine/input.hpp"
#include "support/input_injector.hpp"

namespace {

class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(inject.ready()); }
  void step() { inject.step(input); }
  const engine::Mouse& mouse() const { return input.mouse(); }

  InputInjector inject;  // owns SDL: must outlive the input
  engine::Input input;
};

TEST_F(MouseTest, PositionIsTheLastOneOfTheStep) {
  inject.mouseMove(10, 20);
  // Of two moves before one update, the last one gives the position.
  inject.mouseMove(1500, 900);
  inject.pump(input);
  EXPECT_EQ(mouse().x(), 0);  // not before the step
  input.update();
  EXPECT_EQ(mouse().x(), 1500);
  EXPECT_EQ(mouse().y(), 900);
  step();
  EXPECT_EQ(mouse().x(), 1500);
}

TEST_F(MouseTest, LeftButtonPressHoldRelease) {
  inject.mouseDown(300, 400);
  step();
  EXPECT_TRUE(mouse().justPressed());
  EXPECT_EQ(mouse().x(), 300);
  EXPECT_EQ(mouse().y(), 400);
  step();
  EXPECT_TRUE(mouse().pressed());
  EXPECT_FALSE(mouse().justPressed());
  // The release carries a position too, and it becomes the new one.
  inject.mouseUp(310, 410);
  step();
  EXPECT_FALSE(mouse().pressed());
  EXPECT_TRUE(mouse().justReleased());
  EXPECT_EQ(mouse().x(), 310);
}

TEST_F(MouseTest, ClickBetweenTwoStepsIsAPressThenARelease) {
  inject.mouseDown(5, 5);
  // Down and up before one step: the press shows first, the release one step later.
  inject.mouseUp(5, 5);
  step();
  EXPECT_TRUE(mouse().justPressed());
  step();
  EXPECT_TRUE(mouse().justReleased());
}

TEST_F(MouseTest, WheelCountsOnlyForTheStepItArrivedIn) {
  inject.mouseWheel(1);
  // Wheel amounts add up within a step, 1 + 2 = 3, and are gone the step after.
  inject.mouseWheel(2);
  step();
  EXPECT_EQ(mouse().wheel(), 3);
  step();
  EXPECT_EQ(mouse().wheel(), 0);
}

}  // namespace
