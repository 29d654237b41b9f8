/*
 * Tests engine::ButtonTracker, which takes queued down and up changes per id and applies them when
 * step() runs. After a step, pressed, justPressed and justReleased report each id's state. The
 * tests show changes to one id spread over later steps, one change per step, while other ids still
 * change at once. They also show repeated downs and out-of-range ids being ignored, and releaseAll
 * letting go of held and pending presses.
 */
#include <gtest/gtest.h>

#include "engine/button_tracker.hpp"

namespace {

struct Seen {
  bool pressed;
  bool justPressed;
  bool justReleased;
};

// Advances one step, then reads all three flags for the id so each step is checked in one call.
Seen stepAndRead(engine::ButtonTracker& tracker, int id) {
  tracker.step();
  return {tracker.pressed(id), tracker.justPressed(id), tracker.justReleased(id)};
}

void expectSeen(const Seen& seen, bool pressed, bool justPressed, bool justReleased, int step) {
  EXPECT_EQ(seen.pressed, pressed) << "step " << step;
  EXPECT_EQ(seen.justPressed, justPressed) << "step " << step;
  EXPECT_EQ(seen.justReleased, justReleased) << "step " << step;
}

// Three queued changes to id 2 become a press in step 1, a release in step 2, a press in step 3,
// and a plain hold in step 4.
TEST(ButtonTracker, ChangesAtMostOncePerStepSoQuickTapsAreNotLost) {
  engine::ButtonTracker tracker(4);
  tracker.queue(2, true);
  tracker.queue(2, false);
  tracker.queue(2, true);
  expectSeen(stepAndRead(tracker, 2), true, true, false, 1);
  expectSeen(stepAndRead(tracker, 2), false, false, true, 2);
  expectSeen(stepAndRead(tracker, 2), true, true, false, 3);
  expectSeen(stepAndRead(tracker, 2), true, false, false, 4);
}

// Id 0's queued release waits for step 2, but id 1's press is still applied in step 1.
TEST(ButtonTracker, DeferringOneIdDoesNotHoldBackOthers) {
  engine::ButtonTracker tracker(4);
  tracker.queue(0, true);
  tracker.queue(0, false);
  tracker.queue(1, true);
  tracker.step();
  EXPECT_TRUE(tracker.justPressed(0));
  EXPECT_TRUE(tracker.justPressed(1));
  tracker.step();
  EXPECT_TRUE(tracker.justReleased(0));
  EXPECT_TRUE(tracker.pressed(1));
  EXPECT_FALSE(tracker.justPressed(1));
}

TEST(ButtonTracker, RepeatedDownsAndOutOfRangeIdsAreIgnored) {
  // A count of 2 makes only ids 0 and 1 valid, so -1 and 2 must change nothing.
  engine::ButtonTracker tracker(2);
  tracker.queue(0, true);
  tracker.queue(0, true);
  tracker.queue(-1, true);
  tracker.queue(2, true);
  tracker.step();
  tracker.step();
  // A second "down" must not have been deferred into a fresh press.
  EXPECT_TRUE(tracker.pressed(0));
  EXPECT_FALSE(tracker.justPressed(0));
  EXPECT_FALSE(tracker.pressed(-1));
  EXPECT_FALSE(tracker.pressed(2));
}

TEST(ButtonTracker, ReleaseAllLetsGoOfHeldAndPendingPresses) {
  engine::ButtonTracker tracker(3);
  tracker.queue(0, true);
  tracker.step();
  tracker.queue(1, true);  // not yet applied
  // Id 0 is held and id 1's press is still queued when everything is released.
  tracker.releaseAll();
  tracker.step();
  EXPECT_TRUE(tracker.justReleased(0));
  EXPECT_TRUE(tracker.justPressed(1));  // the press still shows once
  tracker.step();
  EXPECT_TRUE(tracker.justReleased(1));
  EXPECT_FALSE(tracker.anyPressed());
  tracker.step();
  EXPECT_FALSE(tracker.anyJustPressed());
}

}  // namespace
