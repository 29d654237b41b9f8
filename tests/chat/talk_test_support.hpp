#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "engine/state.hpp"
#include "support/harness.hpp"

// A blank screen in the real game on which a test opens its talks; the action key is space, skip is
// control.
class TalkFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    h.game().switchState(std::make_unique<engine::State>());
    h.step();
    screen = h.state();
    ASSERT_NE(screen, nullptr);
  }

  // Opens the overlay on the screen; it is created and updated once in the step this runs.
  template <class T>
  T* open(std::unique_ptr<T> talk) {
    T* raw = talk.get();
    screen->openSubState(std::move(talk));
    h.step();
    return screen->subState() == raw ? raw : nullptr;
  }

  void pressAction() { h.input().keyDown(engine::Key::SPACE); }
  void releaseAction() { h.input().keyUp(engine::Key::SPACE); }
  // Presses the action key for exactly one step (the step it is pressed in), then lets go.
  void tapAction() {
    pressAction();
    h.step();
    releaseAction();
    h.step();
  }

  Harness h;
  engine::State* screen = nullptr;
};
