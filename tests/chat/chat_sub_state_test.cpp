/*
 * Tests ChatSubState, the talk overlay opened over a blank screen. Each line is {speaker, text},
 * with an optional third field naming a picture to pop up or, when empty, to take away. The tests
 * cover where the two portraits stand and how they layer with the text, which character the
 * right-hand portrait shows, and which portrait talks and hops for each line. They also check that
 * a tap completes the typing, or moves on once nextAction is PROGRESS, and that closing the talk
 * takes its tweens and timers with it.
 */
#include "chat/chat_sub_state.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "chat/talk_test_support.hpp"
#include "engine/sprite.hpp"
#include "engine/type_text.hpp"

namespace {

using chat::Character;
using chat::ChatSubState;
using chat::Talk;

// A picture path given as a line's third field; the talk pops it up in the middle of the screen.
const std::string RING = "assets/images/shop_ring.png";

class ChatSubStateTest : public TalkFixture {
 protected:
  ChatSubState* openChat(Talk lines) {
    // The close callback only counts closes. open returns null when the screen did not take the
    // overlay, hence the ASSERT_NE after each call.
    return open(std::make_unique<ChatSubState>(std::move(lines), [this] { ++closed; }));
  }
  bool listed(const engine::Basic* member) {
    // The pop-up stays listed while it shrinks, so membership shows when it is finally removed.
    const auto& members = screen->subState()->members();
    return std::find(members.begin(), members.end(), member) != members.end();
  }
  int closed = 0;
};

TEST_F(ChatSubStateTest, PortraitsStandInTheBottomCornersBehindTheText) {
  ChatSubState* talk = openChat({{Character::POBI, "Hi."}, {Character::SHOON, "Hello."}});
  ASSERT_NE(talk, nullptr);
  // A fifth of the player's portrait hangs off the left edge. The other portrait shows 0.8 of its
  // width at the right, and both sink 50 px below the 1080 px bottom.
  EXPECT_DOUBLE_EQ(talk->pobi->x, -0.2 * talk->pobi->width);
  EXPECT_DOUBLE_EQ(talk->pobi->y, 1080 - talk->pobi->height + 50);
  EXPECT_DOUBLE_EQ(talk->other->x, 1920 - 0.8 * talk->other->width);
  EXPECT_DOUBLE_EQ(talk->other->y, 1080 - talk->other->height + 50);
  // Compared by graphic against a fresh SHOON stand, since the stand objects themselves differ.
  EXPECT_EQ(talk->other->base->graphic(),
            ChatSubState::makeCharacterStand(Character::SHOON)->base->graphic());
  const auto& members = talk->members();
  const auto at = [&](const engine::Basic* m) { return std::find(members.begin(), members.end(), m); };
  // Member order is drawing order: portrait, then text, then the speaker's name on top.
  EXPECT_LT(at(talk->other), at(talk->text));
  EXPECT_LT(at(talk->text), at(talk->speaker));
}

struct OtherCase {
  Talk lines;
  Character other;
};

TEST_F(ChatSubStateTest, TheOtherPortraitIsTheFirstSpeakerWhoIsNotThePlayer) {
  const OtherCase cases[] = {
      {{{Character::POBI, "a"}, {Character::VELKA, "b"}, {Character::LIRREL, "c"}}, Character::VELKA},
      {{{Character::TAVREN, "a"}, {Character::POBI, "b"}}, Character::TAVREN},
      {{{Character::POBI, "a"}, {Character::POBI, "b"}}, Character::POBI},
      {{}, Character::POBI},
  };
  for (const OtherCase& c : cases) {
    // Built without being opened and with no close callback; the choice depends on the lines
    // alone.
    ChatSubState talk(c.lines, nullptr);
    EXPECT_EQ(talk.getOtherSpeaker(), c.other);
  }
}

TEST_F(ChatSubStateTest, OnlyThePlayerSpeakingShowsThePlayerOnBothSides) {
  ChatSubState* talk = openChat({{Character::POBI, "Just me."}});
  ASSERT_NE(talk, nullptr);
  EXPECT_EQ(talk->other->base->graphic(), talk->pobi->base->graphic());
  // Same picture, yet two separate stands, one for each corner.
  EXPECT_NE(talk->other, talk->pobi);
}

TEST_F(ChatSubStateTest, TheSpeakerTalksAndHopsUntilTheLineIsTyped) {
  ChatSubState* talk = openChat({{Character::VELKA, "A line that types for a while."},
                                 {Character::POBI, "Mine."},
                                 {Character::LIRREL, "Someone else."}});
  ASSERT_NE(talk, nullptr);
  const double restY = talk->other->y + 0;
  EXPECT_TRUE(talk->other->talking());
  EXPECT_FALSE(talk->pobi->talking());
  h.step(5);
  // Five steps in, the speaker is mid-hop while the silent player stays at rest.
  EXPECT_LT(talk->other->y, restY);  // up in the air
  EXPECT_DOUBLE_EQ(talk->pobi->y, 1080 - talk->pobi->height + 50);
  h.step(10);
  EXPECT_DOUBLE_EQ(talk->other->y, restY);  // landed after 0.2 s

  // The first tap completes the typed line and stops the talking; the second moves on to POBI's
  // line.
  tapAction();  // completes the line
  EXPECT_FALSE(talk->other->talking());
  tapAction();
  EXPECT_TRUE(talk->pobi->talking());
  EXPECT_FALSE(talk->other->talking());
  h.step(20);
  tapAction();
  // A third speaker talks through the right-hand portrait.
  EXPECT_EQ(talk->currentLineIndex, 2);
  // LIRREL talks through the portrait that shows VELKA.
  EXPECT_TRUE(talk->other->talking());
}

TEST_F(ChatSubStateTest, ALineStartedDuringAHopHopsFromTheRestingPlace) {
  ChatSubState* talk = openChat({{Character::VELKA, "a"}, {Character::VELKA, "b"}});
  ASSERT_NE(talk, nullptr);
  const double restX = talk->other->x;
  const double restY = 1080 - talk->other->height + 50;
  // Two steps in, "a" is typed but the hop is still rising.
  h.step(2);
  ASSERT_EQ(talk->nextAction, chat::NextAction::PROGRESS);
  ASSERT_LT(talk->other->y, restY - 10);  // mid-hop
  pressAction();
  h.step();
  releaseAction();
  ASSERT_EQ(talk->currentLineIndex, 1);
  double highest = restY;
  // Smaller y is higher, so the minimum is the top of the new hop.
  for (int i = 0; i < 20; ++i) {
    h.step();
    highest = std::min(highest, talk->other->y);
  }
  // Sampled once a step, the top of a 50 px hop shows between 40 and 50 px up.
  EXPECT_GE(highest, restY - 50);
  EXPECT_LE(highest, restY - 40);
  // The new hop ends exactly at rest with x unchanged, so it started from the resting place and
  // not from where the old hop was.
  EXPECT_DOUBLE_EQ(talk->other->y, restY);
  EXPECT_DOUBLE_EQ(talk->other->x, restX);
  EXPECT_DOUBLE_EQ(talk->other->base->y, restY);
}

TEST_F(ChatSubStateTest, APressDuringAPopUpFinishesItAndActsOnTheText) {
  ChatSubState* talk = openChat({{Character::VELKA, "Look at this ring, it is very shiny.", RING}});
  ASSERT_NE(talk, nullptr);
  ASSERT_NE(talk->showSpr, nullptr);
  engine::Sprite* ring = talk->showSpr;
  h.step(2);
  // Still growing towards its final 1.5 after two steps.
  EXPECT_LT(ring->scale.x, 1.4);
  // Centred by its unscaled size, so it grows from the middle of the screen.
  EXPECT_DOUBLE_EQ(ring->x + ring->frameWidth * 0.5, 960);
  EXPECT_DOUBLE_EQ(ring->y + ring->frameHeight * 0.5, 540);
  // One press completes both the typing and the pop-up. After release the scale is the final 1.5,
  // and the next tap advances.
  pressAction();
  h.step();
  EXPECT_EQ(talk->text->shownChars(), talk->text->charCount());
  releaseAction();
  h.step();
  EXPECT_EQ(ring->scale.x, 1.5);
  EXPECT_EQ(ring->scale.y, 1.5);
  EXPECT_EQ(talk->nextAction, chat::NextAction::PROGRESS);
}

TEST_F(ChatSubStateTest, AnEmptyShowShrinksThePictureAwayAndRemovesIt) {
  // An empty third field hides the picture shown before.
  ChatSubState* talk = openChat({{Character::VELKA, "Oh?", RING}, {Character::VELKA, "Thanks!", ""}});
  ASSERT_NE(talk, nullptr);
  engine::Sprite* ring = talk->showSpr;
  // Forty steps leave the pop-up at its full 1.5.
  h.step(40);
  EXPECT_EQ(ring->scale.x, 1.5);
  // Moving to "Thanks!" starts the shrink; the sprite stays a member until it ends, then within 30
  // steps it is removed and showSpr cleared.
  tapAction();
  ASSERT_EQ(talk->currentLineIndex, 1);
  EXPECT_LT(ring->scale.x, 1.5);
  EXPECT_TRUE(listed(ring));
  h.step(30);
  EXPECT_FALSE(listed(ring));
  EXPECT_EQ(talk->showSpr, nullptr);
}

TEST_F(ChatSubStateTest, AnEmptyShowWithNothingShownDoesNothing) {
  ChatSubState* talk = openChat({{Character::VELKA, "Nothing to hide.", ""}});
  ASSERT_NE(talk, nullptr);
  EXPECT_EQ(talk->showSpr, nullptr);
  // With nothing shown, an empty field starts no tween.
  EXPECT_TRUE(talk->currentTween.empty());
}

// The tweens of a talk change its pictures and portraits; they must go with them when the talk goes.
TEST_F(ChatSubStateTest, ClosingMidPopUpAndMidHopLeavesNoTweenBehind) {
  ChatSubState* talk = openChat({{Character::VELKA, "Look!", RING}});
  ASSERT_NE(talk, nullptr);
  // Opening starts the pop-up and hop tweens, so the game's tween list is not empty.
  ASSERT_GT(h.game().tweens().size(), 0u);
  screen->closeSubState();
  // The step carries out the close: the callback runs once and the game's tween and timer lists
  // are empty.
  h.step();
  ASSERT_EQ(screen->subState(), nullptr);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(h.game().tweens().size(), 0u);
  EXPECT_EQ(h.game().timers().size(), 0u);
  // More steps with nothing of the closed talk left to update.
  h.step(60);
}

}  // namespace
