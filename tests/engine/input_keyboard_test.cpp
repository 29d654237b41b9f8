/*
 * Checks the keyboard state of engine::Input. It covers the table from SDL keycodes to the game's
 * key codes, and how presses, system repeats, taps inside one step, the two control keys, a focus
 * loss and unknown keys change pressed, justPressed and justReleased from step to step.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input.hpp"
#include "support/input_injector.hpp"

namespace {

using engine::Key::CONTROL;
using engine::Key::SPACE;
using engine::Key::UP;

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(inject.ready()); }
  void step() { inject.step(input); }
  const engine::Keyboard& keys() const { return input.keyboard(); }

  InputInjector inject;  // owns SDL: must outlive the input
  engine::Input input;
};

// An SDL keycode and the game code it must map to.
struct KeyCase {
  SDL_Keycode sdl;
  int code;
};

// Shown in test names in place of the case's bytes: SDL's name of the key, without spaces.
void PrintTo(const KeyCase& c, std::ostream* os) {
  // A two-word key name comes out as one word.
  for (const char* p = SDL_GetKeyName(c.sdl); *p; ++p)
    if (*p != ' ') *os << *p;
}

class KeyTableTest : public KeyboardTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTableTest, SdlKeyArrivesAsGameCode) {
  const KeyCase c = GetParam();
  // The table is checked directly, then the same key is sent as events.
  EXPECT_EQ(engine::Keyboard::codeFromSdl(c.sdl), c.code);
  inject.sdlKeyDown(c.sdl);
  step();
  EXPECT_TRUE(keys().justPressed(c.code));
  EXPECT_TRUE(keys().pressed(c.code));
  inject.sdlKeyUp(c.sdl);
  step();
  EXPECT_FALSE(keys().pressed(c.code));
  EXPECT_TRUE(keys().justReleased(c.code));
}

// Several SDL keys share one game code: both Enter keys give 13 and both Ctrl keys 17. The keypad
// digits have codes of their own, 96 to 105, apart from the top row's 48 to 57.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTableTest,
    ::testing::Values(KeyCase{SDLK_UP, 38}, KeyCase{SDLK_DOWN, 40}, KeyCase{SDLK_LEFT, 37},
                      KeyCase{SDLK_RIGHT, 39}, KeyCase{SDLK_SPACE, 32}, KeyCase{SDLK_RETURN, 13},
                      KeyCase{SDLK_KP_ENTER, 13}, KeyCase{SDLK_ESCAPE, 27}, KeyCase{SDLK_LCTRL, 17},
                      KeyCase{SDLK_RCTRL, 17}, KeyCase{SDLK_LSHIFT, 16}, KeyCase{SDLK_RALT, 18},
                      KeyCase{SDLK_TAB, 9}, KeyCase{SDLK_BACKSPACE, 8}, KeyCase{SDLK_0, 48},
                      KeyCase{SDLK_9, 57}, KeyCase{SDLK_KP_0, 96}, KeyCase{SDLK_KP_1, 97},
                      KeyCase{SDLK_KP_9, 105}, KeyCase{SDLK_EQUALS, 187}, KeyCase{SDLK_KP_PLUS, 107},
                      KeyCase{SDLK_MINUS, 189}, KeyCase{SDLK_KP_MINUS, 109}, KeyCase{SDLK_a, 65},
                      KeyCase{SDLK_z, 90}, KeyCase{SDLK_F1, 112}, KeyCase{SDLK_F12, 123}));

TEST_F(KeyboardTest, StateChangesOnlyAtUpdate) {
  inject.keyDown(SPACE);
  // pump hands over events without changing what reads as down; only update() does.
  inject.pump(input);
  EXPECT_FALSE(keys().pressed(SPACE));
  input.update();
  EXPECT_TRUE(keys().pressed(SPACE));
  inject.keyUp(SPACE);
  inject.pump(input);
  // After a pump with no update, the key still reads as the last update left it, justPressed
  // included.
  EXPECT_TRUE(keys().pressed(SPACE));
  EXPECT_TRUE(keys().justPressed(SPACE));
}

TEST_F(KeyboardTest, HeldKeyIsJustPressedOnlyInItsFirstStep) {
  inject.keyDown(UP);
  step();
  EXPECT_TRUE(keys().justPressed(UP));
  EXPECT_TRUE(keys().anyJustPressed());
  for (int i = 0; i < 3; ++i) {
    // Repeats of a held key never count as a new press.
    inject.sdlKeyDown(SDLK_UP, /*repeat=*/true);  // the system's key repeat
    step();
    EXPECT_TRUE(keys().pressed(UP));
    EXPECT_FALSE(keys().justPressed(UP));
    EXPECT_FALSE(keys().anyJustPressed());
  }
  inject.keyUp(UP);
  step();
  EXPECT_TRUE(keys().justReleased(UP));
  step();
  EXPECT_FALSE(keys().justReleased(UP));
}

TEST_F(KeyboardTest, TapBetweenTwoStepsIsAPressThenARelease) {
  inject.keyDown(SPACE);
  inject.keyUp(SPACE);
  // Down and up before one step: the press shows first, the release in the next step.
  step();
  EXPECT_TRUE(keys().justPressed(SPACE));
  EXPECT_FALSE(keys().justReleased(SPACE));
  step();
  EXPECT_FALSE(keys().pressed(SPACE));
  EXPECT_TRUE(keys().justReleased(SPACE));
}

TEST_F(KeyboardTest, BothControlKeysMustBeUpToReleaseControl) {
  inject.sdlKeyDown(SDLK_LCTRL);
  inject.sdlKeyDown(SDLK_RCTRL);
  step();
  inject.sdlKeyUp(SDLK_LCTRL);
  // Left Ctrl up while Right Ctrl is still held keeps CONTROL down.
  step();
  EXPECT_TRUE(keys().pressed(CONTROL));
  EXPECT_FALSE(keys().justReleased(CONTROL));
  inject.sdlKeyUp(SDLK_RCTRL);
  step();
  EXPECT_TRUE(keys().justReleased(CONTROL));
}

// Losing the focus, SDL sends a key-up for every key still down, then the focus event; the game
// does not step until the focus is back, and the key must then be up rather than stuck down.
TEST_F(KeyboardTest, KeyLetGoByAFocusLossIsUpWhenTheGameResumes) {
  inject.keyDown(UP);
  step();
  ASSERT_TRUE(keys().pressed(UP));
  // Pushes a bare window event of the given kind onto SDL's event queue.
  auto focus = [](Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
  };
  inject.keyUp(UP);
  focus(SDL_WINDOWEVENT_FOCUS_LOST);
  // Events are drained three times with no update in between.
  for (int i = 0; i < 3; ++i) inject.pump(input);
  focus(SDL_WINDOWEVENT_FOCUS_GAINED);
  step();
  EXPECT_FALSE(keys().pressed(UP));
  EXPECT_TRUE(keys().justReleased(UP));
  step();
  EXPECT_FALSE(keys().anyPressed());
}

TEST_F(KeyboardTest, UnknownKeysAndStrayReleasesChangeNothing) {
  // SDLK_AC_BACK has no game code; its press must leave nothing down.
  inject.sdlKeyDown(SDLK_AC_BACK);
  inject.sdlKeyUp(SDLK_SPACE);  // released without a press (pressed before the window had focus)
  step();
  EXPECT_FALSE(keys().anyPressed());
  EXPECT_FALSE(keys().anyJustPressed());
  EXPECT_FALSE(keys().justReleased(SPACE));
  // Codes out of range read as up rather than failing.
  EXPECT_FALSE(keys().pressed(-5));
  EXPECT_FALSE(keys().pressed(100000));
}

}  // namespace
