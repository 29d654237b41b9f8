/*
 * Checks the pause overlay. It lays out a column of buttons, with Restart only inside a cave, plus
 * a volume slider, and the keyboard cursor runs down the column to the slider. Helpers open the
 * overlay either from the title's Menu button or by pressing Escape in a cave that is past its
 * fade-in. The tests follow each button's effect and the cooldown before the menu key closes the
 * overlay again. They also check that a death or exit in the same step takes priority over opening
 * the overlay.
 */
#include "shell/settings_sub_state.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/application.hpp"
#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "engine/slider.hpp"
#include "engine/sound_system.hpp"
#include "engine/state.hpp"
#include "engine/text.hpp"
#include "engine/transition.hpp"
#include "hub/hub_state.hpp"
#include "play/game_over_sub_state.hpp"
#include "play/hole.hpp"
#include "play/hub_context.hpp"
#include "play/play_state.hpp"
#include "play/pobi.hpp"
#include "shell/application_main.hpp"
#include "shell/button.hpp"
#include "shell/controller_menu_overlay.hpp"
#include "shell/credits_sub_state.hpp"
#include "shell/level_transition_state.hpp"
#include "shell/title_state.hpp"
#include "support/harness.hpp"

namespace {

using engine::Key::DOWN;
using engine::Key::ESCAPE;
using engine::Key::LEFT;
using engine::Key::RIGHT;
using engine::Key::SPACE;
using engine::Key::UP;

std::vector<std::string> labels(const SettingsSubState& s) {
  std::vector<std::string> out;
  for (const Button* b : s.buttons) out.push_back(b->label->text());
  return out;
}

// Presses and lets go of `key`, a step each; the overlay it opened on `below`, or null.
SettingsSubState* pressForOverlay(Harness& h, int key, engine::State* below) {
  // The key is held for a whole step so the overlay opens and first updates then; the overlay is
  // read before the release.
  h.input().keyDown(key);
  h.step();
  auto* settings = dynamic_cast<SettingsSubState*>(below->subState());
  h.input().keyUp(key);
  h.step();
  return settings;
}

// The title's Menu button through the keyboard: the cursor moves to Menu and acts on it.
SettingsSubState* openFromTitle(Harness& h) {
  auto* title = h.stateAs<TitleState>();
  if (!title) return nullptr;
  // Two steps first, because the title's menu skips the first step that has elements; DOWN then
  // puts the cursor on Menu, index 1.
  h.step(2);
  h.tapKey(DOWN);
  return pressForOverlay(h, SPACE, title);
}

// A cave past its fade-in.
play::PlayState* enterCave(Harness& h) {
  auto made = std::make_unique<play::PlayState>(1);
  play::PlayState* level = made.get();
  h.game().switchState(std::move(made));
  // The first wait covers the switch itself, the second the cave's fade-in; one more step then
  // settles the cave before any key is pressed.
  if (!h.stepUntil([&] { return h.state() == level; }, 60)) return nullptr;
  if (!h.stepUntil([&] { return level->subState() == nullptr; }, 60)) return nullptr;
  h.step();
  return level;
}

// Escape in the cave: the overlay opens (and first updates) in the step of the press.
SettingsSubState* openInCave(Harness& h, play::PlayState* level) {
  return pressForOverlay(h, ESCAPE, level);
}

// A cave with the pause overlay open over it; null when either did not come up.
SettingsSubState* pauseInCave(Harness& h) {
  play::PlayState* level = enterCave(h);
  return level ? openInCave(h, level) : nullptr;
}

// Each case opens the overlay over the title directly, with or without the Restart button.
TEST(SettingsLayoutTest, ButtonColumnWithAndWithoutRestart) {
  Harness h;
  ASSERT_NE(h.stateAs<TitleState>(), nullptr);
  const struct {
    bool inCave;
    std::vector<std::string> labels;
  } cases[] = {
      {true, {"Continue", "Restart", "Fullscreen", "Credits", "Quit"}},
      {false, {"Continue", "Fullscreen", "Credits", "Quit"}},
  };
  for (const auto& c : cases) {
    auto made = std::make_unique<SettingsSubState>(c.inCave);
    SettingsSubState* s = made.get();
    h.state()->openSubState(std::move(made));
    h.step();
    ASSERT_EQ(h.state()->subState(), s);
    EXPECT_EQ(labels(*s), c.labels);
    // The first button's top is at 216, and each next one is 1.2 button heights lower; buttons of
    // height 80, say, would sit at 216, 312, 408.
    double y = 216;
    for (const Button* b : s->buttons) {
      EXPECT_NEAR(b->x + b->width / 2, 960, 0.5) << b->label->text();
      EXPECT_NEAR(b->y, y, 1e-9) << b->label->text();
      y += 1.2 * b->height;
    }
    EXPECT_EQ(s->title->text(), "Paused");
    EXPECT_NEAR(s->title->x + s->title->width / 2, 960, 0.5);
    EXPECT_NEAR(s->title->y, 0.8 * s->title->height, 1e-9);
    // The slider: 30 % of the width, 32 pixels off the bottom-right corner.
    EXPECT_EQ(s->slider->width, 576);
    EXPECT_EQ(s->slider->height, 64);
    EXPECT_EQ(s->slider->x, 1920 - 576 - 32);
    EXPECT_EQ(s->slider->y, 1080 - 64 - 32);
    EXPECT_EQ(s->slider->propertyName(), "volume");
    EXPECT_EQ(s->slider->nameLabel->text(), "Volume");
    EXPECT_EQ(s->slider->minLabel->text(), "0%");
    EXPECT_EQ(s->slider->maxLabel->text(), "100%");
    EXPECT_EQ(s->slider->minLabel->size(), 32);
    EXPECT_EQ(s->bgColor, 0x90000000u);
    // Two steps let the overlay close fully before the next case opens another.
    s->close();
    h.step(2);
  }
}

TEST(SettingsMenuTest, TitleMenuOpensItWithoutRestartAndContinueResumesTheTitle) {
  Harness h;
  auto* title = h.stateAs<TitleState>();
  SettingsSubState* s = openFromTitle(h);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->inCave);
  EXPECT_EQ(s->buttons.size(), 4u);
  // The title below is frozen: keys move this overlay's cursor, not the title's.
  EXPECT_EQ(title->menu->focus, 1);
  h.tapKey(UP);
  EXPECT_EQ(title->menu->focus, 1);
  EXPECT_EQ(s->menu->focus, 0);
  h.tapKey(SPACE);  // Continue
  h.step();
  EXPECT_EQ(title->subState(), nullptr);
  // Once the overlay has closed, the title answers the keys again.
  h.tapKey(UP);
  EXPECT_EQ(title->menu->focus, 0);
}

TEST(SettingsMenuTest, MenuActionClosesOnlyAfterTheCooldown) {
  // Update n is the overlay's n-th update; it opens, and updates once, in the step of the press.
  const struct {
    int update;
    bool closes;
  } cases[] = {{3, false}, {6, false}, {12, false}, {13, true}, {40, true}};
  for (const auto& c : cases) {
    Harness h;
    play::PlayState* level = enterCave(h);
    ASSERT_NE(level, nullptr);
    h.input().keyDown(ESCAPE);
    h.step();
    h.input().keyUp(ESCAPE);
    ASSERT_NE(dynamic_cast<SettingsSubState*>(level->subState()), nullptr);
    // The opening step was update 1, so c.update - 2 more steps bring the next step to update n;
    // for n = 13, eleven steps cover updates 2 to 12.
    h.step(c.update - 2);  // updates 2 to n - 1
    h.input().keyDown(ESCAPE);
    h.step();
    h.input().keyUp(ESCAPE);
    h.step();
    EXPECT_EQ(level->subState() == nullptr, c.closes) << "press in update " << c.update;
  }
}

TEST(SettingsMenuTest, CursorLinksRunDownTheColumnToTheSlider) {
  Harness h;
  SettingsSubState* s = pauseInCave(h);
  ASSERT_NE(s, nullptr);
  h.step();
  // Continue, Restart, Fullscreen, Credits, Quit, then the slider.
  const struct {
    int from;
    int key;
    int to;
  } cases[] = {
      {0, UP, 0},  // nothing above Continue
      {0, DOWN, 1}, {1, DOWN, 2}, {3, DOWN, 4},
      {4, DOWN, 5}, {5, UP, 4},   {5, DOWN, 5},  // nothing below the slider
      {2, UP, 1},   {1, UP, 0},
  };
  for (const auto& c : cases) {
    s->menu->focus = c.from;
    h.tapKey(c.key);
    EXPECT_EQ(s->menu->focus, c.to) << c.from << " key " << c.key;
  }
  EXPECT_EQ(s->sliderElement, 5);
  EXPECT_EQ(s->menu->elements[5].obj, s->slider);
}

TEST(SettingsMenuTest, LeftAndRightOnTheSliderStepTheVolumeInsideZeroToOne) {
  Harness h;
  SettingsSubState* s = openFromTitle(h);
  ASSERT_NE(s, nullptr);
  engine::SoundSystem& sound = h.game().sound();
  const struct {
    double start;
    std::vector<int> keys;
    double end;
  } cases[] = {
      {0.5, {RIGHT}, 0.6},
      {0.5, {LEFT}, 0.4},
      {0.0, {LEFT}, 0.0},
      {1.0, {RIGHT}, 1.0},
      {0.95, {RIGHT, RIGHT}, 1.0},
      {0.05, {LEFT}, 0.0},
      {0.3, {LEFT, LEFT, LEFT, LEFT}, 0.0},
      {0.2, {RIGHT, LEFT, RIGHT}, 0.3},
  };
  for (const auto& c : cases) {
    s->menu->focus = s->sliderElement;
    sound.setVolume(c.start);
    for (int key : c.keys) h.tapKey(key);
    EXPECT_NEAR(sound.volume(), c.end, 1e-9) << c.start;
    EXPECT_GE(sound.volume(), 0.0);
    EXPECT_LE(sound.volume(), 1.0);
    // The handle's centre sits at the bar's left edge plus volume times the bar width.
    EXPECT_NEAR(s->slider->handle->x + s->slider->handle->width / 2,
                s->slider->bar->x + sound.volume() * s->slider->bar->width, 1e-6);
  }
  // On a button, left and right leave the volume alone.
  s->menu->focus = 0;
  sound.setVolume(0.5);
  h.tapKey(LEFT);
  h.tapKey(RIGHT);
  EXPECT_EQ(sound.volume(), 0.5);
}

TEST(SettingsMenuTest, FullscreenTogglesTheWindowAndBack) {
  Harness h;
  SettingsSubState* s = openFromTitle(h);
  ASSERT_NE(s, nullptr);
  engine::Application& app = *ApplicationMain::application();
  const bool before = app.fullscreen();
  // Without Restart over the title, index 1 is Fullscreen.
  s->menu->focus = 1;
  h.tapKey(SPACE);
  // The window change only becomes visible after the application's events are pumped.
  app.pumpEvents();
  EXPECT_EQ(app.fullscreen(), !before);
  h.tapKey(SPACE);
  app.pumpEvents();
  EXPECT_EQ(app.fullscreen(), before);
  // The overlay stays open through both toggles.
  EXPECT_EQ(h.state()->subState(), s);
}

TEST(SettingsMenuTest, QuitAsksForExitCodeZeroWhateverIsBelow) {
  for (bool inCave : {false, true}) {
    Harness h;
    SettingsSubState* s = inCave ? pauseInCave(h) : openFromTitle(h);
    ASSERT_NE(s, nullptr);
    // Quit is always the last button, whether or not Restart is present.
    s->menu->focus = static_cast<int>(s->buttons.size()) - 1;
    EXPECT_FALSE(h.quitCode().has_value());
    h.tapKey(SPACE);
    // The harness records the requested exit code instead of ending the process.
    EXPECT_EQ(h.quitCode(), 0) << (inCave ? "cave" : "title");
  }
}

TEST(SettingsMenuTest, RestartInACaveLeavesItThroughTheFade) {
  Harness h;
  ASSERT_NE(pauseInCave(h), nullptr);
  auto* level = h.stateAs<play::PlayState>();
  // DOWN from Continue moves to Restart, index 1, inside a cave.
  h.tapKey(DOWN);
  h.input().keyDown(SPACE);
  h.step();
  h.input().keyUp(SPACE);
  // The cave's fade-out replaces the overlay at the next step.
  h.step();
  EXPECT_NE(dynamic_cast<engine::Transition*>(level->subState()), nullptr);
  EXPECT_EQ(h.state(), level);
  // The cave stays the running state until its fade-out ends; it then hands over to the hub in its
  // respawn context.
  ASSERT_TRUE(h.stepUntil([&] { return h.stateAs<hub::HubState>() != nullptr; }, 30));
  EXPECT_EQ(h.stateAs<hub::HubState>()->context, play::HubContext::RESPAWN);
}

TEST(SettingsMenuTest, ContinueInACaveResumesIt) {
  Harness h;
  ASSERT_NE(pauseInCave(h), nullptr);
  auto* level = h.stateAs<play::PlayState>();
  h.tapKey(SPACE);
  h.step();
  EXPECT_EQ(level->subState(), nullptr);
  EXPECT_EQ(h.state(), level);
}

// The menu action gives way to an overlay already asked for in the same step.
TEST(SettingsMenuTest, MenuInTheStepOfDeathOrExitDoesNotHideThem) {
  {
    Harness h;
    play::PlayState* level = enterCave(h);
    ASSERT_NE(level, nullptr);
    // Killing the figure and pressing Escape in the same step must leave the game-over overlay in
    // place, not the pause overlay.
    level->pobi->kill();
    h.input().keyDown(ESCAPE);
    h.step();
    EXPECT_NE(dynamic_cast<play::GameOverSubState*>(level->subState()), nullptr);
  }
  {
    Harness h;
    play::PlayState* level = enterCave(h);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->hole, nullptr);
    // One step's walk into the hole from the cell to its left.
    level->pobi->reset(level->hole->x - 64, level->hole->y);
    level->pobi->path.reset();
    level->pobi->velocity = {224, 0};
    h.input().keyDown(ESCAPE);
    h.step();
    EXPECT_NE(dynamic_cast<engine::Transition*>(level->subState()), nullptr);
    EXPECT_TRUE(h.stepUntil([&] { return h.stateAs<LevelTransitionState>() != nullptr; }, 30));
  }
}

}  // namespace
