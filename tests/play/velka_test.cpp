/*
 * Tests Velka, who from level 5 takes the exit hole's place. It covers which of her four talks the
 * saved keys ring, ringGiven and velkaTalk select, how choosing a talk rewrites those keys, her
 * body, and what talking to her leads to in a running level. The unit tests build her with only a
 * character group. The level tests write a prepared record into the save slot, load it and start
 * level 5 through the harness.
 */
#include "play/velka.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "chat/chat_sub_state.hpp"
#include "chat/ending_cutscene.hpp"
#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "engine/record.hpp"
#include "engine/save_slot.hpp"
#include "engine/tilemap.hpp"
#include "hub/hub_state.hpp"
#include "play/callout.hpp"
#include "play/compass_pointer.hpp"
#include "play/hole.hpp"
#include "play/hub_context.hpp"
#include "play/play_state.hpp"
#include "play/pobi.hpp"
#include "shell/game.hpp"
#include "shell/title_state.hpp"
#include "support/harness.hpp"

namespace {

using engine::Value;
using play::Velka;

// Every case edits a fresh record through prepare, calls getChat, and then checks the talk's
// length, its third line, trueEnd, and the ring and ringGiven keys as they stand afterwards.
struct TalkCase {
  const char* name;
  std::function<void(engine::Record&)> prepare;
  std::size_t lines;
  std::string third;  // tells the four talks apart
  bool trueEnd;
  bool ringAfter;
  bool ringGivenAfter;
};

class VelkaTest : public ::testing::Test {
 protected:
  // Every test starts from an empty saved record, so keys left unset read as absent.
  void SetUp() override { Game::data = engine::Record::make(); }
  // Velka is given only a character group to join; all other groups stay at their defaults.
  std::unique_ptr<Velka> makeVelka() {
    play::LevelGroups groups;
    groups.character = &characters;
    return std::make_unique<Velka>(groups);
  }

  Harness h;
  engine::Group characters;
};

// A held ring wins over ringGiven and over any counter, and getChat spends it: ring turns false,
// ringGiven true and trueEnd true. ringGiven alone gives the 20-line talk. A counter of 0, whole
// or floating, gives the first meeting, while any other count or no counter gives the later one.
TEST_F(VelkaTest, HerTalkIsChosenByTheSavedRecord) {
  const TalkCase cases[] = {
      {"ring", [](engine::Record& r) { r.set("ring", true); }, 12, "I got something for you.", true, false,
       true},
      {"ring while an earlier ring is still given",
       [](engine::Record& r) {
         r.set("ring", true);
         r.set("ringGiven", true);
         r.set("velkaTalk", 4.0);
       },
       12, "I got something for you.", true, false, true},
      {"ring given in an earlier run", [](engine::Record& r) { r.set("ringGiven", true); }, 20,
       "Why are you here again?", false, false, false},
      {"first meeting (whole 0)", [](engine::Record& r) { r.set("velkaTalk", 0); }, 11,
       "What are you doing down here?", false, false, false},
      {"first meeting (floating 0)", [](engine::Record& r) { r.set("velkaTalk", 0.0); }, 11,
       "What are you doing down here?", false, false, false},
      {"later meeting", [](engine::Record& r) { r.set("velkaTalk", 1.0); }, 11,
       "Why did you come back down here?", false, false, false},
      {"no counter at all", [](engine::Record&) {}, 11, "Why did you come back down here?", false, false,
       false},
      {"ring false, ringGiven false",
       [](engine::Record& r) {
         r.set("ring", false);
         r.set("ringGiven", false);
         r.set("velkaTalk", 0);
       },
       11, "What are you doing down here?", false, false, false},
  };
  for (const TalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    Game::data = engine::Record::make();
    c.prepare(*Game::data);
    auto velka = makeVelka();
    // getChat itself writes to the record, which is why the keys are read back after it.
    const chat::Talk talk = velka->getChat();
    ASSERT_EQ(talk.size(), c.lines);
    EXPECT_EQ(talk[2].what, c.third);
    EXPECT_EQ(velka->trueEnd, c.trueEnd);
    EXPECT_EQ(Game::data->get("ring").toBool(), c.ringAfter);
    EXPECT_EQ(Game::data->get("ringGiven").toBool(), c.ringGivenAfter);
  }
}

// The ring talk fills show on exactly two lines: the fourth carries the ring picture and the
// eighth an empty value. Both count, because the count only tests whether show is set.
TEST_F(VelkaTest, TheRingTalkPopsTheRingUpAndAway) {
  Game::data->set("ring", true);
  const chat::Talk talk = makeVelka()->getChat();
  int shows = 0;
  for (const chat::TalkLine& line : talk) shows += line.show ? 1 : 0;
  EXPECT_EQ(shows, 2);
  EXPECT_EQ(talk[3].show, "assets/images/shop_ring.png");
  EXPECT_EQ(talk[7].show, "");
  EXPECT_EQ(talk[11].what, "*dies of cringe*");
}

// Her 64 by 64 body fills one tile, offset by 6, 14 inside a 76 by 78 frame, and immovable keeps
// Pobi from shoving her.
TEST_F(VelkaTest, StandsOnOneCellAndIsNotPushed) {
  auto velka = makeVelka();
  EXPECT_EQ(velka->width, 64);
  EXPECT_EQ(velka->height, 64);
  EXPECT_EQ(velka->offset.x, 6);
  EXPECT_EQ(velka->offset.y, 14);
  EXPECT_EQ(velka->frameWidth, 76);
  EXPECT_EQ(velka->frameHeight, 78);
  EXPECT_TRUE(velka->immovable);
}

// Level 5 in the real game with a record prepared in the save slot.
class VelkaLevelTest : public ::testing::Test {
 protected:
  // The record goes into the save slot under SLOT_KEY before Game::load, so the level starts from
  // it as if from a real save. Both waits let the level finish its opening before the test takes
  // level->exit, which must be Velka.
  void startLevel(const std::function<void(engine::Record&)>& prepare) {
    auto saved = Game::newRecord();
    saved->set("attempts", 3.0);
    prepare(*saved);
    engine::SaveSlot::game().data()->set(Game::SLOT_KEY, saved);
    Game::load();
    h.game().switchState(std::make_unique<play::PlayState>(5));
    ASSERT_TRUE(h.stepUntil([&] { return h.stateAs<play::PlayState>() != nullptr; }, 60));
    level = h.stateAs<play::PlayState>();
    ASSERT_TRUE(h.stepUntil([&] { return level->subState() == nullptr; }, 60));
    velka = dynamic_cast<Velka*>(level->exit);
    ASSERT_NE(velka, nullptr);
  }
  // Puts Pobi on the floor cell left of Velka and lets the neighbour test see it.
  void standBesideVelka() {
    // The wall tile to her left is cleared first, so that Pobi stands on floor there. The two
    // steps let the neighbour check set nextToPobi.
    const int col = static_cast<int>(velka->x / 64) - 1;
    const int row = static_cast<int>(velka->y / 64);
    level->walls->setTile(col, row, 0);
    level->pobi->setPosition(col * 64.0, row * 64.0);
    h.step(2);
    ASSERT_TRUE(velka->nextToPobi);
  }
  chat::ChatSubState* talkToVelka() {
    h.tapKey(engine::Key::SPACE);
    return dynamic_cast<chat::ChatSubState*>(level->subState());
  }
  // CONTROL is released after stepping even if done never came true within the limit, so the held
  // key cannot reach later steps.
  void holdSkipUntil(const std::function<bool()>& done, int limit = 200) {
    h.input().keyDown(engine::Key::CONTROL);
    h.stepUntil(done, limit);
    h.input().keyUp(engine::Key::CONTROL);
  }

  Harness h;
  play::PlayState* level = nullptr;
  Velka* velka = nullptr;
};

TEST_F(VelkaLevelTest, FromLevelFiveVelkaTakesTheHolesPlaceAndTheCompassPointsAtHer) {
  // With the compass owned the level adds a pointer. Velka and her callout are in the character
  // group, the hole is gone, and she stands on whole 64-pixel cells.
  startLevel([](engine::Record& r) { r.set("compass", true); });
  EXPECT_EQ(level->hole, nullptr);
  EXPECT_TRUE(level->characterGroup->contains(velka));
  EXPECT_TRUE(level->characterGroup->contains(velka->callout()));
  EXPECT_EQ(static_cast<int>(velka->x) % 64, 0);
  EXPECT_EQ(static_cast<int>(velka->y) % 64, 0);
  bool pointsAtVelka = false;
  for (engine::Basic* m : level->characterGroup->members())
    if (auto* pointer = dynamic_cast<play::CompassPointer*>(m)) pointsAtVelka = pointer->target == velka;
  EXPECT_TRUE(pointsAtVelka);
}

// Level 4 is the control case: there the exit is still the hole and no Velka is in the group.
TEST(VelkaLevelFourTest, LevelFourStillHasTheHole) {
  Harness h;
  Game::load();
  h.game().switchState(std::make_unique<play::PlayState>(4));
  ASSERT_TRUE(h.stepUntil([&] { return h.stateAs<play::PlayState>() != nullptr; }, 60));
  auto* level = h.stateAs<play::PlayState>();
  ASSERT_NE(level->hole, nullptr);
  EXPECT_EQ(level->exit, level->hole);
  for (engine::Basic* m : level->characterGroup->members()) EXPECT_EQ(dynamic_cast<Velka*>(m), nullptr);
}

TEST_F(VelkaLevelTest, WithTheRingHerTalkLeadsToTheEndingAndTheEndingToTheTitle) {
  startLevel([](engine::Record& r) {
    r.set("ring", true);
    r.set("velkaTalk", 2.0);
  });
  standBesideVelka();
  // The SPACE that starts the talk must not also drop a bomb, so the count of living bombs is
  // compared across it.
  const int bombsBefore = level->bombGroup->countLiving();
  chat::ChatSubState* talk = talkToVelka();
  ASSERT_NE(talk, nullptr);
  EXPECT_EQ(level->bombGroup->countLiving(), bombsBefore);
  // The ring is spent before the first line is read.
  EXPECT_FALSE(Game::data->get("ring").toBool());
  EXPECT_TRUE(Game::data->get("ringGiven").toBool());
  EXPECT_TRUE(Game::data->get("velkaTalk").isFloat());
  // The counter goes from 2.0 to 3.0 and is stored as a Float.
  EXPECT_EQ(Game::data->get("velkaTalk").asFloat(), 3.0);
  // The chat's other stand must use the same graphic as the stand made for Velka.
  EXPECT_EQ(talk->other->base->graphic(),
            chat::ChatSubState::makeCharacterStand(chat::Character::VELKA)->base->graphic());

  // Skipping through the talk reaches the ending within 200 steps, and skipping the ending reaches
  // the title within 30 more.
  holdSkipUntil([&] { return h.stateAs<chat::EndingCutscene>() != nullptr; }, 200);
  ASSERT_NE(h.stateAs<chat::EndingCutscene>(), nullptr);
  holdSkipUntil([&] { return h.stateAs<TitleState>() != nullptr; }, 30);
  EXPECT_NE(h.stateAs<TitleState>(), nullptr);
}

TEST_F(VelkaLevelTest, TheFirstMeetingCountsATalkAndLeavesTheCaveWithoutTheEnding) {
  // An integer 0 here comes back as the Float 1.0 once she has been spoken to.
  startLevel([](engine::Record& r) { r.set("velkaTalk", 0); });
  standBesideVelka();
  ASSERT_NE(talkToVelka(), nullptr);
  EXPECT_TRUE(Game::data->get("velkaTalk").isFloat());
  EXPECT_EQ(Game::data->get("velkaTalk").asFloat(), 1.0);
  EXPECT_FALSE(velka->trueEnd);
  bool sawEnding = false;
  // The ending is tracked on every step on the way, so passing through it briefly would still fail
  // the test. The run must end in the hub with the RESPAWN context.
  holdSkipUntil(
      [&] {
        sawEnding = sawEnding || h.stateAs<chat::EndingCutscene>() != nullptr;
        return h.stateAs<hub::HubState>() != nullptr;
      },
      200);
  EXPECT_FALSE(sawEnding);
  ASSERT_NE(h.stateAs<hub::HubState>(), nullptr);
  EXPECT_EQ(h.stateAs<hub::HubState>()->context, play::HubContext::RESPAWN);
}

}  // namespace
