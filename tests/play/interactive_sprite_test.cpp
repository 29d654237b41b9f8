/*
 * Tests InteractiveSprite with a Talker that counts its interact calls, inside a bare character
 * group that holds Pobi. Tests set Pobi's cell fields directly rather than moving him. Cases check
 * that only the four edge-sharing cells count as next to Pobi, that a character's cell comes from
 * its hitbox centre, and where the callout sits in the group. They also check the callout's
 * visibility and its bob phase, which pauses while hidden. Pobi's action talks to the first
 * neighbour in group order, or drops a bomb when there is none.
 */
#include "play/interactive_sprite.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "engine/group.hpp"
#include "play/bomb.hpp"
#include "play/callout.hpp"
#include "play/pobi.hpp"
#include "play/upgrades.hpp"
#include "support/harness.hpp"

namespace {

using play::Callout;
using play::InteractiveSprite;

constexpr double STEP = 1.0 / 60.0;

struct Talker : InteractiveSprite {
  explicit Talker(const play::LevelGroups& g) : InteractiveSprite(g) { setSize(64, 64); }
  void interact() override { ++talks; }
  int talks = 0;
};

// A character group with Pobi in it, outside any screen; characters stand on cell (5, 5).
class InteractiveSpriteTest : public ::testing::Test {
 protected:
  // Pobi is built from groups that do not yet point to him; the copy with `pobi` set is what later
  // talkers receive.
  void SetUp() override {
    play::LevelGroups first;
    first.character = &characters;
    first.bomb = &bombs;
    pobi = characters.make<play::Pobi>(first, std::make_shared<play::Upgrades>());
    groups = first;
    groups.pobi = pobi;
  }
  Talker* makeTalker(int col = 5, int row = 5) {
    auto* t = characters.make<Talker>(groups);
    t->setPosition(col * 64.0, row * 64.0);
    return t;
  }
  // Only the cell fields change, so adjacency is tested without moving Pobi's sprite.
  void putPobi(int col, int row) {
    pobi->cellX = col;
    pobi->cellY = row;
  }

  Harness h;
  engine::Group characters;
  engine::TypedGroup<play::Bomb> bombs;
  play::Pobi* pobi = nullptr;
  play::LevelGroups groups;
};

TEST_F(InteractiveSpriteTest, NextToPobiOnlyOnTheFourCellsSharingAnEdge) {
  Talker* talker = makeTalker();
  struct Case {
    int dx, dy;
    bool next;
  };
  const Case cases[] = {
      {-1, 0, true},  {1, 0, true},   {0, -1, true},   {0, 1, true},  {0, 0, false},  {1, 1, false},
      {-1, 1, false}, {1, -1, false}, {-1, -1, false}, {2, 0, false}, {0, -2, false}, {2, 1, false},
  };
  for (const Case& c : cases) {
    putPobi(5 + c.dx, 5 + c.dy);
    talker->update(STEP);
    EXPECT_EQ(talker->nextToPobi, c.next) << c.dx << ", " << c.dy;
  }
}

TEST_F(InteractiveSpriteTest, TheCellIsTheCentreOfTheHitbox) {
  Talker* talker = makeTalker();
  // A hitbox half a cell right of the picture's cell puts the character on the next cell.
  talker->x += 40;
  putPobi(7, 5);
  talker->update(STEP);
  EXPECT_TRUE(talker->nextToPobi);
  putPobi(4, 5);
  talker->update(STEP);
  EXPECT_FALSE(talker->nextToPobi);
}

TEST_F(InteractiveSpriteTest, TheCalloutJoinsTheGroupBeforeItsCharacterAndIsNotSolid) {
  Talker* talker = makeTalker();
  Callout* callout = talker->callout();
  ASSERT_NE(callout, nullptr);
  const auto& members = characters.members();
  // The members are Pobi, then the callout, then the talker, so the callout is inserted before the
  // character it belongs to.
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[1], callout);
  EXPECT_EQ(members[2], talker);
  EXPECT_FALSE(callout->solid());
  EXPECT_EQ(callout->parent, talker);
  // A plain talkable character does nothing when talked to.
  InteractiveSprite plain(groups);
  plain.interact();
}

TEST_F(InteractiveSpriteTest, CalloutShowsBobbingAboveTheUpperRightAndKeepsItsPhase) {
  Talker* talker = makeTalker();
  Callout* callout = talker->callout();
  putPobi(0, 0);
  talker->update(STEP);
  callout->update(STEP);
  EXPECT_FALSE(callout->visible);

  putPobi(4, 5);
  talker->update(STEP);
  callout->update(STEP);
  ASSERT_TRUE(callout->visible);
  // The offset is -44.8 px in x and 38.4 px in y.
  EXPECT_DOUBLE_EQ(callout->offset.x, -0.7 * 64);
  EXPECT_DOUBLE_EQ(callout->offset.y, 0.6 * 64);
  const double perStep = std::numbers::pi * 0.75 * STEP;
  EXPECT_NEAR(callout->offsetDir, perStep, 1e-12);
  // The phase advances 0.75π per second, and the callout's y is the talker's y plus (sin(phase) +
  // 1) * 8, so it bobs between 0 and 16 px below that line.
  EXPECT_NEAR(callout->y, talker->y + (std::sin(perStep) + 1) * 8, 1e-9);
  for (int i = 0; i < 9; ++i) callout->update(STEP);

  // Away: hidden, phase and place kept.
  putPobi(9, 9);
  talker->update(STEP);
  const double y = callout->y;
  for (int i = 0; i < 30; ++i) callout->update(STEP);
  EXPECT_FALSE(callout->visible);
  // Ten visible updates advanced the phase. The thirty hidden ones left both phase and y
  // unchanged.
  EXPECT_NEAR(callout->offsetDir, 10 * perStep, 1e-12);
  EXPECT_EQ(callout->y, y);

  // Back: the bob goes on where it stopped.
  putPobi(5, 6);
  talker->update(STEP);
  callout->update(STEP);
  EXPECT_TRUE(callout->visible);
  EXPECT_NEAR(callout->offsetDir, 11 * perStep, 1e-12);
}

TEST_F(InteractiveSpriteTest, ACalloutShownAtItsFirstUpdateHasNoOffsetUntilShownAgain) {
  Talker* talker = makeTalker();
  Callout* callout = talker->callout();
  putPobi(6, 5);
  talker->update(STEP);
  callout->update(STEP);
  EXPECT_TRUE(callout->visible);
  EXPECT_EQ(callout->offset.x, 0);
  EXPECT_EQ(callout->offset.y, 0);
}

TEST_F(InteractiveSpriteTest, TheActionTalksToTheFirstNeighbourInGroupOrderInsteadOfBombing) {
  // The diagonal talker comes first in group order but is not a neighbour. Of the two neighbours,
  // only `first`, which comes earlier in the group, is talked to.
  Talker* diagonal = makeTalker(6, 6);
  Talker* first = makeTalker(5, 4);
  Talker* second = makeTalker(4, 5);
  putPobi(5, 5);
  for (Talker* t : {diagonal, first, second}) t->update(STEP);
  pobi->onActionTriggered();
  EXPECT_EQ(first->talks, 1);
  EXPECT_EQ(second->talks, 0);
  EXPECT_EQ(diagonal->talks, 0);
  EXPECT_EQ(bombs.length(), 0u);

  // Nobody next to Pobi: a bomb.
  putPobi(20, 20);
  for (Talker* t : {diagonal, first, second}) t->update(STEP);
  pobi->onActionTriggered();
  EXPECT_EQ(first->talks, 1);
  EXPECT_EQ(bombs.countLiving(), 1);
}

TEST_F(InteractiveSpriteTest, ACalloutOutlivingItsCharacterStaysHidden) {
  Talker* talker = makeTalker();
  Callout* callout = talker->callout();
  putPobi(4, 5);
  talker->update(STEP);
  // Removing the talker clears the callout's parent, and with no parent the callout stays hidden.
  characters.remove(talker);
  callout->update(STEP);
  EXPECT_EQ(callout->parent, nullptr);
  EXPECT_FALSE(callout->visible);
}

}  // namespace
