/*
 * Tests controllers that share one animation list. Changes made through one controller, whether
 * add, replace or setFrameRate, stay with that controller; the others and the shared list keep
 * what they had. A later add or retime keeps earlier retimes, and re-adding an animation takes the
 * newly added speed. The finish callback runs once per finish with the animation's name and can be
 * cleared. Every update is one 1/60 s step.
 */
#include "engine/animation_controller.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::AnimationController;

std::shared_ptr<const AnimationController::Animations> sharedList() {
  // spin loops over four frames at 60; pop has two frames and does not loop.
  return AnimationController::makeShared({{"spin", {0, 1, 2, 3}, 60, true}, {"pop", {7, 8}, 60, false}});
}

// Frames shown over n steps of 1/60 s, the first one included.
std::vector<int> framesOver(AnimationController& a, int steps) {
  // The current frame counts before any update, so n entries take n - 1 updates.
  std::vector<int> seen{a.frameIndex()};
  for (int i = 1; i < steps; ++i) {
    a.update(1.0 / 60);
    seen.push_back(a.frameIndex());
  }
  return seen;
}

TEST(AnimationControllerSharingTest, ChangingOneSpritesListLeavesTheOthersAlone) {
  const auto list = sharedList();
  AnimationController a, b;
  a.share(list);
  b.share(list);
  // Replacing, adding and retiming on one side.
  a.add("spin", {5, 6}, 60, true);
  a.add("walk", {9}, 10);
  EXPECT_TRUE(a.setFrameRate("pop", 20));
  EXPECT_TRUE(a.exists("walk"));
  EXPECT_FALSE(b.exists("walk"));
  b.play("spin");
  // At 60 frames a second, one frame per step; spin wraps from 3 back to 0.
  EXPECT_EQ(framesOver(b, 5), (std::vector<int>{0, 1, 2, 3, 0}));
  b.play("pop");
  EXPECT_DOUBLE_EQ(b.frameRate(), 60);
  a.play("spin");
  // a's own spin, {5, 6}, wrapping after two steps.
  EXPECT_EQ(framesOver(a, 3), (std::vector<int>{5, 6, 5}));
  a.play("pop");
  EXPECT_DOUBLE_EQ(a.frameRate(), 20);
  // The shared record itself is untouched.
  EXPECT_EQ((*list)[0].frames, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_DOUBLE_EQ((*list)[1].frameRate, 60);
}

TEST(AnimationControllerSharingTest, RetimedSpeedsSurviveMoreRetimesAndAdds) {
  AnimationController a, b;
  a.share(sharedList());
  b.share(sharedList());
  EXPECT_TRUE(a.setFrameRate("spin", 30));
  // A second retimed animation and a later add must both keep the first speed.
  EXPECT_TRUE(a.setFrameRate("pop", 15));
  a.add("walk", {9}, 10);
  a.play("spin");
  EXPECT_DOUBLE_EQ(a.frameRate(), 30);
  // At 30, each frame holds for two steps: 0, 0, 1, 1, 2.
  EXPECT_EQ(framesOver(a, 5), (std::vector<int>{0, 0, 1, 1, 2}));
  a.play("pop");
  EXPECT_DOUBLE_EQ(a.frameRate(), 15);
  // b's retime of the same shared animation is its own.
  EXPECT_TRUE(b.setFrameRate("spin", 12));
  b.play("spin");
  EXPECT_DOUBLE_EQ(b.frameRate(), 12);
  // Adding the retimed animation anew takes the added speed.
  a.setFrameRate("spin", 5);
  a.add("spin", {4}, 40);
  // The second argument replays spin from the start; the add's 40 wins over the earlier retime to
  // 5.
  a.play("spin", true);
  EXPECT_DOUBLE_EQ(a.frameRate(), 40);
}

TEST(AnimationControllerSharingTest, TheFinishCallbackRunsOnceWithTheName) {
  AnimationController a;
  a.share(sharedList());
  std::vector<std::string> ended;
  a.onFinish([&](const std::string& name) { ended.push_back(name); });
  a.play("pop");
  // Two frames at 60 finish within five steps; the callback gets "pop" once.
  for (int i = 0; i < 5; ++i) a.update(1.0 / 60);
  EXPECT_EQ(ended, (std::vector<std::string>{"pop"}));
  EXPECT_TRUE(a.finished());
  // A null callback clears it, so the replay's finish adds nothing.
  a.onFinish(nullptr);
  a.play("pop", true);
  for (int i = 0; i < 5; ++i) a.update(1.0 / 60);
  EXPECT_EQ(ended.size(), 1u);
}

}  // namespace
