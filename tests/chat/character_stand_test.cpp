/*
 * Tests the portrait group that ChatSubState::makeCharacterStand builds: a base picture with blink
 * and talk overlays stacked above it, drawn in that order. Blinking runs on its own timer, counted
 * in harness steps. Talking shows or hides the talk overlay. Moving the group moves every picture,
 * and the group takes its size from the base. Each test adds a fresh stand to the blank state that
 * SetUp switches to.
 */
#include "chat/character_stand.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "chat/chat_sub_state.hpp"
#include "engine/game.hpp"
#include "engine/state.hpp"
#include "support/harness.hpp"

namespace {

using chat::CharacterStand;

class CharacterStandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The step lets the switch go through, so h.state() is the blank state when tests add stands
    // to it.
    h.game().switchState(std::make_unique<engine::State>());
    h.step();
  }
  CharacterStand* makeStand() {
    // The current state keeps the stand; the returned pointer is only a handle to it.
    return h.state()->add(chat::ChatSubState::makeCharacterStand(chat::Character::VELKA));
  }
  // Steps until the blink overlay is shown (or hidden); the number of steps taken.
  int stepsUntilBlink(CharacterStand& stand, bool shown, int limit) {
    int steps = 0;
    // Stops at the limit, so a stand that never changes returns the limit. Callers pick limits
    // above their upper bounds (400 against 240), so that case fails the check.
    while (stand.blink->visible != shown && steps < limit) {
      h.step();
      ++steps;
    }
    return steps;
  }

  Harness h;
};

TEST_F(CharacterStandTest, ANewPortraitShowsNeitherOverlayAndStacksTalkAboveBlink) {
  CharacterStand* stand = makeStand();
  EXPECT_FALSE(stand->blink->visible);
  EXPECT_FALSE(stand->talk->visible);
  EXPECT_FALSE(stand->talking());
  const auto& members = stand->members();
  ASSERT_EQ(members.size(), 3u);
  // Members are in drawing order, so the talk overlay lies above the blink overlay.
  EXPECT_EQ(members[0], stand->base);
  EXPECT_EQ(members[1], stand->blink);
  EXPECT_EQ(members[2], stand->talk);
  // The overlays sit at Velka's offset on the picture.
  EXPECT_DOUBLE_EQ(stand->blink->x - stand->base->x, 364);
  EXPECT_DOUBLE_EQ(stand->talk->y - stand->base->y, 187);
  EXPECT_EQ(stand->scrollFactor.x, 0);
  EXPECT_EQ(stand->talk->scrollFactor.y, 0);
}

TEST_F(CharacterStandTest, BlinksFirstAfterTwoToFourSecondsForATenthOfASecondThenTwoToSevenApart) {
  // The seed is passed to nothing and only labels failures; each pass builds a new stand, so the
  // timing is drawn five times.
  for (int seed = 0; seed < 5; ++seed) {
    CharacterStand* stand = makeStand();
    // At 60 steps a second, 120 to 240 steps is two to four seconds.
    const int first = stepsUntilBlink(*stand, true, 400);
    EXPECT_GE(first, 120) << seed;
    EXPECT_LE(first, 240) << seed;
    // Six steps is a tenth of a second.
    EXPECT_EQ(stepsUntilBlink(*stand, false, 60), 6) << seed;
    const int gap = stepsUntilBlink(*stand, true, 600);
    // 120 to 420 steps is two to seven seconds.
    EXPECT_GE(gap, 120) << seed;
    EXPECT_LE(gap, 420) << seed;
    h.state()->remove(stand);
  }
}

TEST_F(CharacterStandTest, TalkingShowsTheTalkOverlayAsAskedHoweverOftenItIsSet) {
  CharacterStand* stand = makeStand();
  const bool sequence[] = {true, true, false, false, true};
  for (bool value : sequence) {
    // Repeating a value must leave the overlay as asked, and setTalking returns the new value.
    EXPECT_EQ(stand->setTalking(value), value);
    EXPECT_EQ(stand->talking(), value);
    EXPECT_EQ(stand->talk->visible, value);
  }
  // A blink while talking shows both.
  stepsUntilBlink(*stand, true, 400);
  EXPECT_TRUE(stand->blink->visible);
  EXPECT_TRUE(stand->talk->visible);
}

TEST_F(CharacterStandTest, TheGroupMovesItsPicturesAsOnePieceAndMeasuresThem) {
  CharacterStand* stand = makeStand();
  EXPECT_DOUBLE_EQ(stand->width, stand->base->width);
  EXPECT_DOUBLE_EQ(stand->height, stand->base->height);
  // The overlays keep the offset (364, 187): talk x is 100 + 364 = 464 and blink y is 200 + 187 =
  // 387.
  stand->setPosition(100, 200);
  EXPECT_DOUBLE_EQ(stand->base->x, 100);
  EXPECT_DOUBLE_EQ(stand->talk->x, 464);
  EXPECT_DOUBLE_EQ(stand->blink->y, 387);
}

}  // namespace
