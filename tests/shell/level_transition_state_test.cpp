/*
 * Checks the screen shown between levels: which subtitles a level may draw, and the timeline the
 * screen keeps once switched to. At 60 steps a second, the texts slide in from opposite sides and
 * the next level's state is built at 1 s. The switch is asked for at 2.5 s, and the texts leave by
 * the far side. The music is checked too: it fades on the way to level one and plays on before
 * deeper levels. The title's Play button is checked to open the screen at level 1.
 */
#include "shell/level_transition_state.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/game.hpp"
#include "engine/random.hpp"
#include "engine/save_slot.hpp"
#include "engine/sound_system.hpp"
#include "engine/text.hpp"
#include "play/play_state.hpp"
#include "play/upgrades.hpp"
#include "shell/game.hpp"
#include "shell/title_state.hpp"
#include "support/harness.hpp"

namespace {

using Titles = std::set<std::string>;

// Levels fall in three bands: 1 is the surface, 0 and 2 to 4 are deeper, and 5 and up are the
// bottom. Sixty draws per level must show every entry of that band's set and nothing from another
// set.
TEST(LevelTransitionStateTest, SubtitleTableByLevel) {
  const Titles surface = {"Into the Cave!", "Surface Level", "Start"};
  const Titles deeper = {"Echo! Echo! Echo!", "It's dark...", "Keep on Going!"};
  const Titles bottom = {"At the Bottom", "Bedrock", "Rock Bottom"};
  struct Case {
    int level;
    const Titles* table;
  };
  // A fixed seed makes the sixty draws repeatable, so no entry can be missed by chance on some
  // runs.
  engine::Random::global().seed(4);
  for (const Case c : {Case{1, &surface}, Case{2, &deeper}, Case{3, &deeper}, Case{4, &deeper},
                       Case{5, &bottom}, Case{6, &bottom}, Case{50, &bottom}, Case{0, &deeper}}) {
    LevelTransitionState screen(c.level, c.level);
    Titles seen;
    for (int i = 0; i < 60; ++i) seen.insert(screen.makeSubText());
    EXPECT_EQ(seen, *c.table) << "level " << c.level;
  }
}

class LevelTransitionTimelineTest : public ::testing::Test {
 protected:
  // Switches from the title (no fade) and runs the first step of the new screen.
  LevelTransitionState* start(int level, std::shared_ptr<play::Upgrades> upgrades = nullptr) {
    // Switched from the title with no fade, so the single step below already runs the new screen's
    // first update.
    h.game().switchState(std::make_unique<LevelTransitionState>(level, level, std::move(upgrades)));
    h.step();
    return h.stateAs<LevelTransitionState>();
  }

  Harness h;
};

TEST_F(LevelTransitionTimelineTest, BuildsTheLevelAtOneSecondAndSwitchesAtTwoAndAHalf) {
  auto carried = std::make_shared<play::Upgrades>();
  carried->cluster = true;
  LevelTransitionState* screen = start(3, carried);
  ASSERT_NE(screen, nullptr);
  engine::Text* title = screen->title;
  engine::Text* subtitle = screen->subtitle;
  ASSERT_NE(title, nullptr);
  ASSERT_NE(subtitle, nullptr);
  EXPECT_EQ(title->text(), "Level 3");
  EXPECT_EQ(title->size(), 150);
  EXPECT_EQ(subtitle->size(), 100);
  EXPECT_DOUBLE_EQ(title->y, 1080 * 0.3);
  EXPECT_DOUBLE_EQ(subtitle->y, 1080 * 0.6);
  // One step in: both still (nearly) off screen on their own sides.
  EXPECT_LT(title->x + title->width, 1920 * 0.1);
  EXPECT_GT(subtitle->x, 1920 * 0.9);

  // With the one step taken in start, 58 more make 59 steps, which is 59/60 s, just under one
  // second.
  h.step(58);  // 59 steps: 0.983 s
  EXPECT_EQ(screen->nextState, nullptr);
  // Step 60 is exactly 1.0 s, and the next level must be built now and not a step earlier.
  h.step();  // 1.0 s
  ASSERT_NE(screen->nextState, nullptr);
  play::PlayState* next = screen->nextState.get();
  EXPECT_EQ(next->size, 3);
  EXPECT_EQ(next->upgrades, carried);
  // The state exists but has not built its cave yet; that waits for the switch.
  EXPECT_FALSE(next->created());  // the cave is made after the switch
  EXPECT_DOUBLE_EQ(title->x, 960 - title->width * 0.5);
  EXPECT_DOUBLE_EQ(subtitle->x, 960 - subtitle->width * 0.5);

  // Ninety steps in total, 1.5 s; the texts have rested, centred, since 1.0 s.
  h.step(30);  // resting until 1.5 s
  EXPECT_DOUBLE_EQ(title->x, 960 - title->width * 0.5);
  h.step(59);  // 2.483 s
  EXPECT_FALSE(screen->exiting());
  // Step 150 (89 + 60 + 1) is 2.5 s; the handed-over state is no longer held in nextState.
  h.step();  // 2.5 s: the switch is asked for and the fade-out starts
  EXPECT_TRUE(screen->exiting());
  EXPECT_DOUBLE_EQ(title->x, 1920);
  EXPECT_DOUBLE_EQ(subtitle->x, -subtitle->width);
  EXPECT_EQ(screen->nextState, nullptr);

  // After the fade-out, the object that becomes the running state is the very one built at 1.0 s.
  ASSERT_TRUE(h.stepUntil([&] { return h.stateAs<play::PlayState>() != nullptr; }, 30));
  EXPECT_EQ(h.stateAs<play::PlayState>(), next);
  EXPECT_TRUE(next->created());
}

TEST_F(LevelTransitionTimelineTest, LongTextsStartAndEndFullyOffScreen) {
  // A nine-digit level widens the title, yet it must still start wholly left of 10 % of the width.
  LevelTransitionState* screen = start(123456789);
  ASSERT_NE(screen, nullptr);
  EXPECT_LE(screen->title->x + screen->title->width, 1920 * 0.1);
  // Together with start's step this is 150 steps, 2.5 s, where both texts sit just past opposite
  // edges.
  h.step(149);
  EXPECT_DOUBLE_EQ(screen->title->x, 1920);
  EXPECT_DOUBLE_EQ(screen->subtitle->x + screen->subtitle->width, 0);
}

TEST_F(LevelTransitionTimelineTest, MusicFadesOnTheWayToLevelOne) {
  auto& sound = h.game().sound();
  sound.playMusic(play::PlayState::MUSIC, 1.0, true);
  // The check needs a working audio device and music file; without them the test is skipped rather
  // than failed.
  if (!sound.musicPlaying()) GTEST_SKIP() << "no music device or file";
  ASSERT_NE(start(1), nullptr);
  // Sixty-one steps in, about one second, the volume has already dropped below 0.6; 61 steps later
  // the music has stopped.
  h.step(60);
  EXPECT_LT(sound.musicVolume(), 0.6);
  h.step(61);
  EXPECT_FALSE(sound.musicPlaying());
}

TEST_F(LevelTransitionTimelineTest, MusicPlaysOnBetweenLevels) {
  auto& sound = h.game().sound();
  sound.playMusic(play::PlayState::MUSIC, 1.0, true);
  if (!sound.musicPlaying()) GTEST_SKIP() << "no music device or file";
  ASSERT_NE(start(2), nullptr);
  // Before level 2, 122 steps leave the volume untouched at 1.0.
  h.step(121);
  EXPECT_DOUBLE_EQ(sound.musicVolume(), 1.0);
  EXPECT_TRUE(sound.musicPlaying());
}

// A saved record with attempts is adopted as the same shared object, and the next step opens level
// 1 with no carried upgrades.
TEST(TitlePlayTest, PlayWithAttemptsLoadsTheRecordAndGoesToLevelOne) {
  Harness h;
  h.step();
  auto* title = h.stateAs<TitleState>();
  ASSERT_NE(title, nullptr);
  // A returning player: the saved record has attempts.
  auto saved = Game::newRecord();
  saved->set("attempts", 2.0);
  engine::SaveSlot::game().data()->set(Game::SLOT_KEY, saved);
  title->onPlay();
  EXPECT_EQ(Game::data, saved);
  EXPECT_NE(Game::data, nullptr);
  h.step();
  auto* screen = h.stateAs<LevelTransitionState>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->levelNumber, 1);
  EXPECT_EQ(screen->size, 1);
  EXPECT_EQ(screen->upgrades, nullptr);
  EXPECT_EQ(screen->title->text(), "Level 1");
}

}  // namespace
