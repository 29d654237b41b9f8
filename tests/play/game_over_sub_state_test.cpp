/*
 * Tests GameOverSubState through a Harness that steps the game 60 times a second. Helpers enter a
 * cave PlayState and kill Pobi so the overlay opens over it, or open the overlay on an empty State
 * so that only it draws random numbers. The tests check that the music fades, that layout stays in
 * screen space whatever the camera does, that Restart is held back, that restart by mouse or Space
 * goes through a Transition to a HubState in RESPAWN context, that Pobi's twitches replay from a
 * copy of the generator, and that the overlay's timers are removed with it.
 */
#include "play/game_over_sub_state.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/camera.hpp"
#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "engine/random.hpp"
#include "engine/sound_system.hpp"
#include "engine/sprite.hpp"
#include "engine/state.hpp"
#include "engine/text.hpp"
#include "engine/transition.hpp"
#include "hub/hub_state.hpp"
#include "play/hub_context.hpp"
#include "play/play_state.hpp"
#include "play/pobi.hpp"
#include "shell/button.hpp"
#include "shell/title_state.hpp"
#include "support/harness.hpp"

namespace {

using play::GameOverSubState;
using play::PlayState;

// A cave past its fade-in.
PlayState* enterCave(Harness& h) {
  // switchState only takes effect on a later step. The helper waits up to 60 steps for the level
  // to become current, then for its sub-state to clear, and returns nullptr on either timeout so
  // callers can ASSERT_NE.
  auto made = std::make_unique<PlayState>(1);
  PlayState* level = made.get();
  h.game().switchState(std::move(made));
  if (!h.stepUntil([&] { return h.state() == level; }, 60)) return nullptr;
  if (!h.stepUntil([&] { return level->subState() == nullptr; }, 60)) return nullptr;
  h.step();
  return level;
}

// Pobi dies; the overlay opens (and first updates) in the same step.
GameOverSubState* die(Harness& h, PlayState* level) {
  // Damage equal to his whole health kills him in one hit.
  level->pobi->hurt(level->pobi->health);
  h.step();
  // Yields null if the level opened no sub-state or a different kind of sub-state.
  return dynamic_cast<GameOverSubState*>(level->subState());
}

// A screen with nothing of its own, so the overlay alone uses the random numbers.
class Bare : public engine::State {};

// Returns null unless the overlay became the screen's current sub-state.
GameOverSubState* openOnBareScreen(Harness& h) {
  h.game().switchState(std::make_unique<Bare>());
  h.step();
  auto made = std::make_unique<GameOverSubState>();
  GameOverSubState* g = made.get();
  h.state()->openSubState(std::move(made));
  h.step();
  return h.state()->subState() == g ? g : nullptr;
}

// Converts seconds to 60-Hz steps, rounding up. The 1e-4 keeps a product a hair above a whole
// number from costing an extra step, so 0.1 s gives 6 steps, not 7.
int stepsFor(double seconds) {
  return static_cast<int>(std::ceil(seconds * 60 - 1e-4));
}

TEST(GameOverTest, DeathFadesTheMusicAndOpensTheOverlayOnce) {
  Harness h;
  PlayState* level = enterCave(h);
  ASSERT_NE(level, nullptr);
  engine::SoundSystem& sound = h.game().sound();
  // The fade is checked only when music was playing before the death.
  const bool music = sound.musicPlaying();
  GameOverSubState* g = die(h, level);
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(level->gameOver);
  if (music) {
    EXPECT_TRUE(sound.musicFading());
  }
  EXPECT_EQ(g->bgColor, 0x60000000u);
  // Two seconds later the overlay is still current, and Escape does not replace it.
  h.step(120);
  EXPECT_EQ(level->subState(), g);
  // The level below is frozen: the menu action opens nothing over the overlay.
  h.tapKey(engine::Key::ESCAPE);
  EXPECT_EQ(level->subState(), g);
}

// Scroll is set before the death so the overlay's objects must ignore it. On a 1920x1080 screen
// the 352x264 Pobi sits at (784, 408), which is 960 - 176 and 540 - 132, so he is centred. The
// title is centred at one third of the height and the button at 70 percent.
TEST(GameOverTest, PlacedOnTheScreenWhateverTheCamera) {
  Harness h;
  PlayState* level = enterCave(h);
  ASSERT_NE(level, nullptr);
  h.game().camera().scroll = {700, 450};
  GameOverSubState* g = die(h, level);
  ASSERT_NE(g, nullptr);
  h.step(50);
  ASSERT_NE(g->restartButton, nullptr);
  EXPECT_EQ(g->title->text(), "Game Over");
  EXPECT_NEAR(g->title->x + g->title->width / 2, 960, 0.5);
  EXPECT_NEAR(g->title->y + g->title->height / 2, 1080 * 0.33, 0.5);
  EXPECT_EQ(g->pobi->width, 352);
  EXPECT_EQ(g->pobi->height, 264);
  EXPECT_EQ(g->pobi->x, 784);
  EXPECT_EQ(g->pobi->y, 408);
  EXPECT_NEAR(g->restartButton->x + g->restartButton->width / 2, 960, 0.5);
  EXPECT_NEAR(g->restartButton->y + g->restartButton->height / 2, 1080 * 0.7, 0.5);
  const engine::Camera* camera = &h.game().camera();
  for (const engine::Object* o :
       {static_cast<engine::Object*>(g->title), static_cast<engine::Object*>(g->pobi),
        static_cast<engine::Object*>(g->restartButton)}) {
    // The screen position equals the world position, so the camera does not shift these objects.
    const engine::Point p = o->screenPosition(camera);
    EXPECT_EQ(p.x, o->x);
    EXPECT_EQ(p.y, o->y);
  }
}

// Until canContinue turns true there is no button, and toggling Space does not close the overlay.
// The wait ends after 42 steps, which is 0.7 s at 60 steps a second.
TEST(GameOverTest, RestartWaitsSevenTenthsOfASecond) {
  Harness h;
  PlayState* level = enterCave(h);
  ASSERT_NE(level, nullptr);
  GameOverSubState* g = die(h, level);
  ASSERT_NE(g, nullptr);
  // The action, pressed every other step of the wait, does nothing.
  int after = 0;
  while (!g->canContinue && after < 200) {
    EXPECT_EQ(g->restartButton, nullptr);
    if (after % 2 == 0)
      h.input().keyDown(engine::Key::SPACE);
    else
      h.input().keyUp(engine::Key::SPACE);
    h.step();
    ++after;
    if (!g->canContinue) {
      ASSERT_EQ(level->subState(), g) << after;
    }
  }
  EXPECT_EQ(after, 42);
  ASSERT_NE(g->restartButton, nullptr);
  EXPECT_EQ(g->restartButton->label->text(), "Restart");
}

// By button and by action, Restart leaves the cave through its fade for the same kind of screen.
TEST(GameOverTest, RestartByButtonOrByActionLeavesTheCave) {
  for (bool byButton : {true, false}) {
    Harness h;
    PlayState* level = enterCave(h);
    ASSERT_NE(level, nullptr);
    GameOverSubState* g = die(h, level);
    ASSERT_NE(g, nullptr);
    h.step(45);
    ASSERT_NE(g->restartButton, nullptr);
    if (byButton) {
      // The mouse moves, presses and releases on the button's centre in three separate steps.
      const int mx = static_cast<int>(g->restartButton->x + g->restartButton->width / 2);
      const int my = static_cast<int>(g->restartButton->y + g->restartButton->height / 2);
      h.input().mouseMove(mx, my);
      h.step();
      h.input().mouseDown(mx, my);
      h.step();
      h.input().mouseUp(mx, my);
      h.step();
    } else {
      h.tapKey(engine::Key::SPACE);
    }
    // After one more step the level is still current but its sub-state is now a Transition. The
    // HubState must then appear within 30 steps.
    h.step();
    EXPECT_NE(dynamic_cast<engine::Transition*>(level->subState()), nullptr) << byButton;
    EXPECT_EQ(h.state(), level);
    ASSERT_TRUE(h.stepUntil([&] { return h.stateAs<hub::HubState>() != nullptr; }, 30)) << byButton;
    EXPECT_EQ(h.stateAs<hub::HubState>()->context, play::HubContext::RESPAWN);
  }
}

// Expected frame of the fallen Pobi in each step, from the overlay's rules and a copy of the generator.
std::vector<int> expectedFrames(engine::Random rng, int frames, int steps) {
  // Replays the overlay's schedule. Pobi holds frame 0 until FIRST_TWITCH. When a change is due
  // during a twitch, he returns to 0 and rests 3 to 5 s; otherwise he takes a random frame from 0
  // to frames - 1 and holds it 0.1 s. The generator is taken by value, so its draws follow the
  // overlay's own only if both draw in the same order. A twitch can pick frame 0.
  std::vector<int> out(static_cast<std::size_t>(steps), 0);
  int frame = 0;
  int next = stepsFor(GameOverSubState::FIRST_TWITCH);
  for (int s = 1; s < steps; ++s) {
    if (s == next) {
      if (frame != 0) {
        frame = 0;
        next = s + stepsFor(rng.floatBetween(3.0, 5.0));
      } else {
        frame = rng.intBetween(0, frames - 1);
        next = s + stepsFor(0.1);
      }
    }
    out[static_cast<std::size_t>(s)] = frame;
  }
  return out;
}

TEST(GameOverTest, PobiRestsThreeToFiveSecondsAndTwitchesForATenth) {
  Harness h;
  GameOverSubState* g = openOnBareScreen(h);
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->pobi->numFrames(), 4);
  const int steps = 60 * 40;
  // The copy is taken after the overlay has opened, so it starts from the state the overlay will
  // draw from next.
  const std::vector<int> expected = expectedFrames(engine::Random::global(), 4, steps);
  std::vector<int> seen(static_cast<std::size_t>(steps), 0);
  for (int s = 1; s < steps; ++s) {
    h.step();
    seen[static_cast<std::size_t>(s)] = g->pobi->animation.frameIndex();
  }
  EXPECT_EQ(seen, expected);
  // Nothing moves in the first half second, and Pobi did twitch at all.
  for (int s = 0; s < 30; ++s) EXPECT_EQ(seen[static_cast<std::size_t>(s)], 0);
  int twitches = 0;
  // Counts only twitches that become visible: steps that leave frame 0 for another frame.
  for (std::size_t s = 1; s < seen.size(); ++s) twitches += seen[s] != 0 && seen[s - 1] == 0;
  EXPECT_GE(twitches, 5);
}

TEST(GameOverTest, ASingleFrameSheetNeverLeavesItsFrame) {
  Harness h;
  GameOverSubState* g = openOnBareScreen(h);
  ASSERT_NE(g, nullptr);
  // A 352x66 frame makes the sheet a single frame, so any random frame index can only be 0.
  g->pobi->loadGraphic(GameOverSubState::PICTURE, true, 352, 66);
  ASSERT_EQ(g->pobi->numFrames(), 1);
  for (int s = 0; s < 600; ++s) {
    h.step();
    ASSERT_EQ(g->pobi->animation.frameIndex(), 0) << s;
  }
}

TEST(GameOverTest, TimersDieWithTheOverlay) {
  Harness h;
  h.game().switchState(std::make_unique<Bare>());
  h.step();
  // Counts timers after the bare screen is up, so only the overlay's timers make the difference.
  const std::size_t before = h.game().timers().size();
  GameOverSubState* g = openOnBareScreen(h);
  ASSERT_NE(g, nullptr);
  EXPECT_GT(h.game().timers().size(), before);
  // Gone just before its first twitch and its button come due.
  h.step(20);
  h.state()->closeSubState();
  h.step();
  ASSERT_EQ(h.state()->subState(), nullptr);
  EXPECT_EQ(h.game().timers().size(), before);
  // Stepping past the moments the removed timers would have fired checks that nothing runs for the
  // closed overlay.
  h.step(120);
}

}  // namespace
