/*
 * Exercises TweenManager and its Tween handles by driving them with fixed 1/60 s updates, so step
 * counts stand for frames and 60 steps make one second. Each test starts tweens on plain Thing
 * fields through pointers, advances the manager, then checks field values, callback timing and
 * whether handles report active or finished. Callbacks record the fixture's running step count,
 * which is how tests pin down the exact step a start or completion happened in. Owner pointers
 * group tweens so completeTweensOf, cancelOwner and clear can be checked for which tweens they
 * touch, including when they are called from inside a callback mid-update.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/tween_manager.hpp"

namespace {

using engine::Ease;
using engine::Tween;
using engine::TweenManager;
using engine::TweenOptions;
using engine::TweenType;

constexpr double STEP = 1.0 / 60.0;

// Target object; tweens write its fields through raw pointers, and alpha starts at 1 so fades have
// somewhere to go.
struct Thing {
  double x = 0;
  double y = 0;
  double alpha = 1;
};

class TweenTest : public ::testing::Test {
 protected:
  // Returns the total steps run so far, not the count just run, so callbacks that read stepsRun
  // see the step they fired in.
  int step(int count = 1) {
    for (int i = 0; i < count; ++i) {
      ++stepsRun;
      tweens.update(STEP);
    }
    return stepsRun;
  }

  // One manager per test; a and b double as owners and as holders of tweened fields.
  TweenManager tweens;
  int stepsRun = 0;
  Thing a;
  Thing b;
};

// -248.4 + (-16.8 - -248.4) x 1 comes out as -16.80000000000001: the end must be set, not computed.
TEST_F(TweenTest, FinishesInItsStepWithExactEndValuesBeforeOnComplete) {
  a.x = -248.4;
  a.y = 1343.1;
  int completedIn = 0;
  double xAtComplete = 0;
  double yAtComplete = 0;
  TweenOptions opts;
  opts.ease = Ease::elasticOut;
  opts.onComplete = [&](Tween t) {
    completedIn = stepsRun;
    xAtComplete = a.x;
    yAtComplete = a.y;
    EXPECT_TRUE(t.finished());
    EXPECT_EQ(t.percent(), 1.0);
  };
  // elasticOut overshoots in mid-run, but at step 60 both fields must equal their targets bit for
  // bit.
  Tween tween = tweens.tween(&a, {{&a.x, -16.8}, {&a.y, -268.9}}, 1.0, opts);
  step(59);
  EXPECT_EQ(completedIn, 0);
  EXPECT_TRUE(tween.active());
  step();
  EXPECT_EQ(completedIn, 60);
  EXPECT_EQ(xAtComplete, -16.8);
  EXPECT_EQ(yAtComplete, -268.9);
  EXPECT_TRUE(tween.finished());
  EXPECT_EQ(tweens.size(), 0u);
}

TEST_F(TweenTest, EaseShapesTheMotion) {
  a.x = 100;
  // At step 30 the percent is 0.5 and quadIn gives 0.25, so x = 100 + 100 × 0.25 = 125.
  tweens.tween(&a, {{&a.x, 200}}, 1.0, {.ease = Ease::quadIn});
  step(30);
  EXPECT_NEAR(a.x, 125.0, 1e-9);
}

// The level title slides out after a 0.5 s hold: it must not move during the hold, and a tween of
// fields starts from their values when the delay ends, not when it was made.
TEST_F(TweenTest, StartDelayPostponesStartValuesAndOnStart) {
  a.alpha = 1.0;
  int startedIn = 0;
  int completedIn = 0;
  tweens.tween(&a, {{&a.alpha, 0.0}}, 1.0,
               {.startDelay = 0.5,
                .onComplete = [&](Tween) { completedIn = stepsRun; },
                .onStart = [&](Tween) { startedIn = stepsRun; }});
  step(10);
  // Changed during the delay: the tween reads its start value only when the delay ends, so it
  // fades from 0.5 and reaches 0.25 halfway.
  a.alpha = 0.5;
  step(19);
  EXPECT_EQ(startedIn, 0);
  EXPECT_EQ(a.alpha, 0.5);
  step();
  EXPECT_EQ(startedIn, 30);
  step(30);
  EXPECT_NEAR(a.alpha, 0.25, 1e-9);
  step(30);
  EXPECT_EQ(completedIn, 90);
  EXPECT_EQ(a.alpha, 0.0);
}

TEST_F(TweenTest, LinearMotionByDurationAndBySpeed) {
  a.x = 999;
  // true means 1.0 is a duration in seconds; the start point (-300, 500) is taken as given and the
  // 1110 px run is shaped by quadOut, which is 0.75 at the halfway step.
  tweens.linearMotion(&a, &a.x, &a.y, -300, 500, 810, 500, 1.0, true, {.ease = Ease::quadOut});
  step();
  // Starts from the given point, not from where the object was.
  EXPECT_NEAR(a.x, -300 + 1110 * Ease::quadOut(STEP), 1e-9);
  step(29);
  EXPECT_NEAR(a.x, -300 + 1110 * 0.75, 1e-9);

  int doneIn = 0;
  // false makes 1000 a speed in px/s: the 300 by 400 leg is 500 px long, so it takes 0.5 s (30
  // steps), landing at step 60 because 30 steps already ran.
  tweens.linearMotion(&b, &b.x, &b.y, 0, 0, 300, 400, 1000, false,
                      {.onComplete = [&](Tween) { doneIn = stepsRun; }});
  step(40);
  EXPECT_EQ(doneIn, 60);
  EXPECT_EQ(b.x, 300);
  EXPECT_EQ(b.y, 400);
}

TEST_F(TweenTest, LinearPathMovesAtConstantSpeedAlongThePolyline) {
  struct Case {
    int steps;
    double x;
    double y;
  };
  // 150 px in 1.5 s: 100 px per second along the legs, whatever their lengths.
  const std::vector<Case> cases = {{30, 50, 0}, {60, 100, 0}, {75, 100, 25}, {90, 100, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    TweenManager manager;
    Thing thing;
    // Legs of 100 and 50 px, 150 px in 1.5 s: after 75 steps (1.25 s) 125 px are covered, the
    // whole first leg plus 25 px down the second.
    manager.linearPath(&thing, &thing.x, &thing.y, {{0, 0}, {100, 0}, {100, 50}}, 1.5, true, {});
    for (int i = 0; i < c.steps; ++i) manager.update(STEP);
    EXPECT_NEAR(thing.x, c.x, 1e-9);
    EXPECT_NEAR(thing.y, c.y, 1e-9);
  }
}

// The talking portrait's hop: up 50 px and back in 0.2 s, quadOut over the whole path.
TEST_F(TweenTest, HopPathPeaksAndLandsExactlyWhereItStarted) {
  a.x = 1337.3;
  a.y = 630.7;
  double highest = a.y;
  // The path goes up 50 and back down to its first point, 100 px in 12 steps; onUpdate keeps the
  // smallest y seen, and the last point must be hit exactly, not recomputed.
  tweens.linearPath(&a, &a.x, &a.y, {{a.x, a.y}, {a.x, a.y - 50}, {a.x, a.y}}, 0.2, true,
                    {.ease = Ease::quadOut, .onUpdate = [&](Tween) { highest = std::min(highest, a.y); }});
  step(12);
  // Highest in step 4: quadOut(4 / 12) = 5 / 9 of the 100 px path, 50 / 9 px past the top.
  EXPECT_NEAR(highest, 630.7 - 50 + 50.0 / 9.0, 1e-6);
  EXPECT_EQ(a.x, 1337.3);
  EXPECT_EQ(a.y, 630.7);
  EXPECT_EQ(tweens.size(), 0u);
}

TEST_F(TweenTest, NumberTweenReportsEachValueAndEndsExactly) {
  std::vector<double> values;
  // From 0.8 to 0.0 over two steps: the callback gets 0.4, then exactly 0.0, and nothing more in
  // the three steps after the end.
  tweens.num(nullptr, 0.8, 0.0, 2.0 / 60.0, {}, [&](double v) { values.push_back(v); });
  step(5);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_NEAR(values[0], 0.4, 1e-9);
  EXPECT_EQ(values[1], 0.0);
}

TEST_F(TweenTest, CompleteTweensOfEndsOnlyThatOwnersTweens) {
  std::vector<std::string> order;
  a.x = 0;
  b.x = 0;
  tweens.tween(&a, {{&a.x, 640}}, 2.0, {.onComplete = [&](Tween) { order.push_back("x"); }});
  // Still in its delay: starts and ends at once.
  tweens.tween(&a, {{&a.alpha, 0.0}}, 1.0,
               {.startDelay = 5.0,
                .onComplete = [&](Tween) { order.push_back("alpha"); },
                .onStart = [&](Tween) { order.push_back("start"); }});
  double spin = 0;
  // A looping tween is skipped by completeTweensOf and keeps running from where it was.
  Tween looping = tweens.tween(&a, {{&spin, 1.0}}, 1.0, {.type = TweenType::LOOPING});
  // b's tween is under another owner: 30 of its 120 steps put it at 160.
  tweens.tween(&b, {{&b.x, 640}}, 2.0);
  step(30);
  // The plain tween completes first, then the delayed one fires onStart and onComplete back to
  // back, both ending at their target values.
  tweens.completeTweensOf(&a);
  EXPECT_EQ(order, (std::vector<std::string>{"x", "start", "alpha"}));
  EXPECT_EQ(a.x, 640);
  EXPECT_EQ(a.alpha, 0.0);
  EXPECT_TRUE(looping.active());
  EXPECT_NEAR(spin, 0.5, 1e-9);
  EXPECT_NEAR(b.x, 160, 1e-9);
  // Nothing completes again: completed tweens do not fire a second time and the looping tween has
  // no onComplete.
  step(200);
  EXPECT_EQ(order.size(), 3u);
}

// A slide-in's completion starts the slide-out on the same object: completing the owner's tweens ends
// the slide-in but leaves the new slide-out running.
TEST_F(TweenTest, CompleteTweensOfLeavesTweensStartedByCompletions) {
  a.x = -100;
  Tween slideOut;
  tweens.tween(&a, {{&a.x, 800}}, 1.0, {.onComplete = [&](Tween) {
    // Started from inside the completion that completeTweensOf triggers; its 0.5 s delay holds x
    // at 800 for 30 steps, then 60 steps carry it to 1920.
    slideOut = tweens.tween(&a, {{&a.x, 1920}}, 1.0, {.startDelay = 0.5});
  }});
  tweens.completeTweensOf(&a);
  EXPECT_EQ(a.x, 800);
  ASSERT_TRUE(slideOut.active());
  step(30);
  EXPECT_NEAR(a.x, 800, 1e-9);
  step(60);
  EXPECT_EQ(a.x, 1920);
}

TEST_F(TweenTest, SetPercentJumpsAndCompletesAtTheNextUpdate) {
  a.x = 0;
  int completed = 0;
  // quadIn, so setPercent(0.5) writes 1.5 × 0.25 at once; setPercent(1.0) writes the end value,
  // yet onComplete waits for the next update.
  Tween tween =
      tweens.tween(&a, {{&a.x, 1.5}}, 0.5, {.ease = Ease::quadIn, .onComplete = [&](Tween) { ++completed; }});
  step();
  tween.setPercent(0.5);
  EXPECT_NEAR(a.x, 1.5 * 0.25, 1e-9);
  EXPECT_EQ(tween.percent(), 0.5);
  EXPECT_NEAR(tween.scale(), 0.25, 1e-9);
  tween.setPercent(1.0);
  EXPECT_EQ(a.x, 1.5);
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(tween.active());
  step();
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(tween.finished());
  // Once finished, setPercent no longer moves the field or fires completion again.
  tween.setPercent(0.0);
  step(60);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(a.x, 1.5);
}

TEST_F(TweenTest, SetPercentOnAWaitingTweenStartsIt) {
  a.x = 10;
  int started = 0;
  Tween tween =
      tweens.tween(&a, {{&a.x, 20}}, 1.0, {.startDelay = 3.0, .onStart = [&](Tween) { ++started; }});
  // setPercent skips the rest of the 3 s delay, fires onStart once and writes the halfway value
  // 15; the remaining half second finishes it.
  tween.setPercent(0.5);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(a.x, 15);
  step(30);
  EXPECT_EQ(a.x, 20);
  EXPECT_EQ(started, 1);
}

TEST_F(TweenTest, CancelOwnerStopsTweensWithoutCallbacks) {
  a.x = 0;
  b.x = 0;
  int callbacks = 0;
  // Designated initializers must follow TweenOptions' member order, so the callbacks are listed in
  // that order here and in the other tests.
  TweenOptions counting{.onComplete = [&](Tween) { ++callbacks; },
                        .onStart = [&](Tween) { ++callbacks; },
                        .onUpdate = [&](Tween) { ++callbacks; }};
  tweens.tween(&a, {{&a.x, 100}}, 1.0, counting);
  tweens.tween(&a, {{&a.y, 100}}, 1.0, {.startDelay = 0.2});
  tweens.tween(&b, {{&b.x, 100}}, 1.0);
  step(30);
  const double xWhenCancelled = a.x;
  const int callbacksWhenCancelled = callbacks;
  // The second call finds nothing left; the delayed y tween of a is dropped too, while b's tween
  // runs on to 100.
  tweens.cancelOwner(&a);
  tweens.cancelOwner(&a);
  step(60);
  EXPECT_EQ(a.x, xWhenCancelled);
  EXPECT_EQ(callbacks, callbacksWhenCancelled);
  EXPECT_EQ(b.x, 100);
}

// A sprite destroyed by another tween's completion drops its tweens from its destructor mid-update;
// none of them may write into it afterwards.
TEST_F(TweenTest, OwnerDestroyedDuringUpdateIsNotTouched) {
  struct Sprite {
    explicit Sprite(TweenManager& m) : manager(m) {}
    ~Sprite() { manager.cancelOwner(this); }
    TweenManager& manager;
    double x = 0;
  };
  auto sprite = std::make_unique<Sprite>(tweens);
  int spriteCallbacks = 0;
  // Owned by nullptr and made first, this tween completes in step 30 before the sprite's tween,
  // which comes due in that same step.
  tweens.tween(nullptr, {{&a.x, 1}}, 0.5, {.onComplete = [&](Tween) { sprite.reset(); }});
  tweens.tween(sprite.get(), {{&sprite->x, 1}}, 0.5, {.onComplete = [&](Tween) { ++spriteCallbacks; }});
  step(60);
  EXPECT_EQ(sprite, nullptr);
  EXPECT_EQ(spriteCallbacks, 0);
}

TEST_F(TweenTest, CancelFromOwnCallbackKeepsCapturesAlive) {
  auto label = std::make_shared<std::string>("captured");
  std::string seen;
  // The tween cancels itself in its first update; the lambda's own copy of label keeps the string
  // alive after the local pointer is reset.
  tweens.tween(&a, {{&a.x, 1}}, 1.0, {.onUpdate = [&, label](Tween t) {
    t.cancel();
    seen = *label;
  }});
  label.reset();
  step(5);
  EXPECT_EQ(seen, "captured");
  EXPECT_EQ(tweens.size(), 0u);
}

TEST_F(TweenTest, LoopingTypes) {
  struct Case {
    TweenType type;
    int steps;
    double x;
    int completions;
    bool active;
  };
  // 0 -> 10 over 0.5 s; looping ones pause 0.25 s between runs.
  const std::vector<Case> cases = {
      {TweenType::LOOPING, 30, 10, 1, true},   {TweenType::LOOPING, 45, 0, 1, true},
      {TweenType::LOOPING, 60, 5, 1, true},    {TweenType::LOOPING, 75, 10, 2, true},
      {TweenType::PINGPONG, 60, 5, 1, true},   {TweenType::PINGPONG, 75, 0, 2, true},
      {TweenType::PINGPONG, 120, 10, 3, true}, {TweenType::BACKWARD, 15, 5, 0, true},
      {TweenType::BACKWARD, 30, 0, 1, false},  {TweenType::PERSIST, 30, 10, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.type) << " after " << c.steps);
    TweenManager manager;
    Thing thing;
    int completions = 0;
    // A null y pointer moves x only; each run is 30 steps and looping types wait 15 steps between
    // runs, so LOOPING is back at 0 after 45 steps and halfway after 60.
    Tween tween = manager.linearMotion(
        &thing, &thing.x, nullptr, 0, 0, 10, 0, 0.5, true,
        {.onComplete = [&](Tween) { ++completions; }, .type = c.type, .loopDelay = 0.25});
    for (int i = 0; i < c.steps; ++i) manager.update(STEP);
    EXPECT_NEAR(thing.x, c.x, 1e-9);
    EXPECT_EQ(completions, c.completions);
    EXPECT_EQ(tween.active(), c.active);
  }
}

TEST_F(TweenTest, PersistStaysFinishedUntilRunAgain) {
  a.x = 0;
  int completions = 0;
  Tween tween = tweens.tween(&a, {{&a.x, 10}}, 0.5,
                             {.onComplete = [&](Tween) { ++completions; }, .type = TweenType::PERSIST});
  // After 40 steps a PERSIST tween is finished but kept; setPercent(0.5) makes it active again and
  // the remaining 15 steps complete it a second time.
  step(40);
  EXPECT_TRUE(tween.finished());
  EXPECT_EQ(tween.percent(), 1.0);
  tween.setPercent(0.5);
  EXPECT_EQ(a.x, 5);
  EXPECT_TRUE(tween.active());
  step(15);
  EXPECT_EQ(completions, 2);
  tween.cancel();
  EXPECT_TRUE(tween.finished());
}

TEST_F(TweenTest, ClearDropsEverythingIncludingFromACallback) {
  a.x = 0;
  b.x = 0;
  // a's completion at step 30 clears the manager before b's last write, leaving b at 29/30 of the
  // way.
  tweens.tween(&a, {{&a.x, 1}}, 0.5, {.onComplete = [&](Tween) { tweens.clear(); }});
  tweens.tween(&b, {{&b.x, 1}}, 0.5);
  step(30);
  EXPECT_EQ(a.x, 1);
  EXPECT_NEAR(b.x, 29.0 / 30.0, 1e-9);
  EXPECT_EQ(tweens.size(), 0u);
}

TEST_F(TweenTest, EmptyAndBadInputAreHarmless) {
  Tween empty;
  empty.cancel();
  empty.setPercent(0.5);
  EXPECT_FALSE(empty.active());
  EXPECT_FALSE(empty.finished());

  int done = 0;
  // A null field pointer, a negative duration, a null ease, an empty path and a zero duration each
  // finish within a single update, still calling onComplete.
  tweens.tween(&a, {{nullptr, 5}, {&a.x, 5}}, -1.0, {.ease = nullptr, .onComplete = [&](Tween) { ++done; }});
  tweens.linearPath(&a, &a.y, nullptr, {}, 100, false, {.onComplete = [&](Tween) { ++done; }});
  tweens.linearMotion(&b, &b.x, &b.y, 0, 0, 10, 0, 0, false, {.onComplete = [&](Tween) { ++done; }});
  step();
  EXPECT_EQ(done, 3);
  EXPECT_EQ(a.x, 5);
  EXPECT_EQ(b.x, 10);
}

}  // namespace
