// Steady frames allocate nothing on the heap: the title, the hub, a talk and
// a cave walk each draw a few hundred frames in a 1280 x 720 window (the
// default, scaled) with every operator new and every SDL allocation counted.
// Its own executable: the counting operator new replaces the global one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "alloc/allocation_counter.hpp"
#include "chat/chat_sub_state.hpp"
#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "engine/renderer.hpp"
#include "play/play_state.hpp"
#include "play/pobi.hpp"
#include "shot/scenes.hpp"
#include "support/harness.hpp"

namespace {

constexpr int WARM_UP_FRAMES = 120;
constexpr int COUNTED_FRAMES = 300;

// The game in the default window, a frame at a time as the platform loop runs
// it: a step, then the frame drawn and shown.
class FrameAllocationTest : public ::testing::Test {
 protected:
  static Harness::Options windowed() {
    Harness::Options options;
    options.args = {"--window-width=1280", "--window-height=720"};
    return options;
  }

  void SetUp() override { ASSERT_TRUE(allocation_counter::sdlCounted()); }

  void frame() {
    harness_.step();
    harness_.game().draw();
    harness_.game().renderer().present();
  }

  // Runs the scene, warms up, then counts; between frames, `each` plays the
  // player (called with the frame number). Allocations per counted frame.
  template <class Each>
  double allocationsPerFrame(const std::string& scene, Each&& each) {
    shotScenes().at(scene).run(harness_);
    for (int i = 0; i < WARM_UP_FRAMES; ++i) {
      each(i);
      frame();
    }
    allocation_counter::start();
    for (int i = 0; i < COUNTED_FRAMES; ++i) {
      each(WARM_UP_FRAMES + i);
      frame();
    }
    return static_cast<double>(allocation_counter::stop()) / COUNTED_FRAMES;
  }

  Harness harness_{windowed()};
};

TEST_F(FrameAllocationTest, TitleIdle) {
  EXPECT_LT(allocationsPerFrame("title", [](int) {}), 1.0);
}

TEST_F(FrameAllocationTest, HubStanding) {
  EXPECT_LT(allocationsPerFrame("hub-respawn", [](int) {}), 1.0);
}

TEST_F(FrameAllocationTest, TalkShowingALine) {
  EXPECT_LT(allocationsPerFrame("portrait-talk", [](int) {}), 1.0);
  // Still in the talk: it was the talk that was counted.
  auto* level = harness_.stateAs<play::PlayState>();
  ASSERT_NE(level, nullptr);
  EXPECT_NE(dynamic_cast<chat::ChatSubState*>(level->subState()), nullptr);
}

TEST_F(FrameAllocationTest, WalkingACave) {
  // Left and right by turns, a second each way, kept alive through the enemies' hits.
  int held = 0;
  double fullHealth = 0, leftmost = 1e9, rightmost = -1e9;
  const double perFrame = allocationsPerFrame("level", [&](int i) {
    auto* level = harness_.stateAs<play::PlayState>();
    if (!level || !level->pobi) return;
    if (i == 0) fullHealth = level->pobi->health;
    level->pobi->health = fullHealth;
    if (i >= WARM_UP_FRAMES) {
      leftmost = std::min(leftmost, level->pobi->x);
      rightmost = std::max(rightmost, level->pobi->x);
    }
    if (i % 60 != 0) return;
    if (held) harness_.input().keyUp(held);
    held = (i / 60) % 2 ? engine::Key::LEFT : engine::Key::RIGHT;
    harness_.input().keyDown(held);
  });
  EXPECT_LT(perFrame, 1.0);
  // It was a walk through the level, not a game-over screen.
  auto* level = harness_.stateAs<play::PlayState>();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->subState(), nullptr);
  EXPECT_GT(rightmost - leftmost, 64.0);
}

}  // namespace
