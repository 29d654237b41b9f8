#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/timer_manager.hpp"

namespace {

using engine::Timer;
using engine::TimerManager;

constexpr double STEP = 1.0 / 60.0;

class TimerTest : public ::testing::Test {
 protected:
  // Runs whole steps and returns how many there were so far.
  int step(int count = 1) {
    for (int i = 0; i < count; ++i) {
      ++stepsRun;
      timers.update(STEP);
    }
    return stepsRun;
  }

  TimerManager timers;
  int stepsRun = 0;
  const int ownerA = 0;
  const int ownerB = 0;
};

// Sums of 1/60 drift both ways (sixty of them exceed 1.0, thirty fall short of 0.5): every timer must
// still fire in the step where its time is reached, never one late or one early.
TEST_F(TimerTest, FiresInTheStepItsTimeRunsOut) {
  struct Case {
    double seconds;
    int step;
  };
  const std::vector<Case> cases = {{STEP, 1}, {0.1, 6},  {0.25, 15}, {0.3, 18},  {0.5, 30},  {0.7, 42},
                                   {1.0, 60}, {1.5, 90}, {2.0, 120}, {3.0, 180}, {10.0, 600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    TimerManager manager;
    int firedIn = 0;
    int steps = 0;
    manager.start(&ownerA, c.seconds, [&](Timer) { firedIn = steps; });
    while (steps < c.step + 5) {
      ++steps;
      manager.update(STEP);
    }
    EXPECT_EQ(firedIn, c.step);
  }
}

TEST_F(TimerTest, OneShotFinishesInsideItsCallbackAndIsGoneAfter) {
  Timer seen;
  bool activeInside = true;
  bool finishedInside = false;
  int loopsLeftInside = -5;
  Timer timer = timers.start(&ownerA, 0.5, [&](Timer t) {
    seen = t;
    activeInside = t.active();
    finishedInside = t.finished();
    loopsLeftInside = t.loopsLeft();
  });
  step(15);
  EXPECT_TRUE(timer.active());
  EXPECT_NEAR(timer.progress(), 0.5, 1e-9);
  EXPECT_NEAR(timer.timeLeft(), 0.25, 1e-9);
  step(15);
  EXPECT_EQ(seen, timer);
  EXPECT_FALSE(activeInside);
  EXPECT_TRUE(finishedInside);
  EXPECT_EQ(loopsLeftInside, 0);
  EXPECT_FALSE(timer.active());
  EXPECT_TRUE(timer.finished());
  EXPECT_EQ(timers.size(), 0u);
}

TEST_F(TimerTest, LoopingTimerFiresEachPeriodThenStops) {
  std::vector<int> firedIn;
  std::vector<int> loopsLeft;
  timers.start(
      &ownerA, 0.5,
      [&](Timer t) {
        firedIn.push_back(stepsRun);
        loopsLeft.push_back(t.loopsLeft());
      },
      3);
  step(200);
  EXPECT_EQ(firedIn, (std::vector<int>{30, 60, 90}));
  EXPECT_EQ(loopsLeft, (std::vector<int>{2, 1, 0}));
}

TEST_F(TimerTest, EndlessTimerKeepsStepExactOverManyLoops) {
  int fired = 0;
  int lastStep = 0;
  Timer timer = timers.start(
      &ownerA, 1.0,
      [&](Timer) {
        ++fired;
        lastStep = stepsRun;
      },
      0);
  step(60 * 300);
  EXPECT_EQ(fired, 300);
  EXPECT_EQ(lastStep, 60 * 300);
  EXPECT_EQ(timer.loopsLeft(), -1);
  EXPECT_EQ(timer.elapsedLoops(), 300);
  EXPECT_TRUE(timer.active());
}

TEST_F(TimerTest, LongStepFiresOncePerElapsedPeriod) {
  int endless = 0;
  int twice = 0;
  Timer endlessTimer = timers.start(
      &ownerA, 0.1, [&](Timer) { ++endless; }, 0);
  timers.start(
      &ownerA, 0.1, [&](Timer) { ++twice; }, 2);
  timers.update(0.35);
  EXPECT_EQ(endless, 3);
  EXPECT_EQ(twice, 2);
  EXPECT_NEAR(endlessTimer.elapsedTime(), 0.05, 1e-9);
}

TEST_F(TimerTest, ZeroDurationFiresOncePerUpdate) {
  int fired = 0;
  timers.start(
      &ownerA, 0.0, [&](Timer) { ++fired; }, 0);
  timers.update(1.0);
  EXPECT_EQ(fired, 1);
  step(3);
  EXPECT_EQ(fired, 4);
}

TEST_F(TimerTest, ResetRestartsTheCountOptionallyWithNewDuration) {
  int firedIn = 0;
  Timer timer = timers.start(&ownerA, 1.0, [&](Timer) { firedIn = stepsRun; });
  step(50);
  timer.reset();
  step(59);
  EXPECT_EQ(firedIn, 0);
  step();
  EXPECT_EQ(firedIn, 110);

  int loops = 0;
  Timer looping = timers.start(
      &ownerA, 0.5, [&](Timer) { ++loops; }, 2);
  step(30);
  looping.reset(0.25);
  EXPECT_EQ(looping.loopsLeft(), 2);
  EXPECT_EQ(looping.duration(), 0.25);
  step(30);
  EXPECT_EQ(loops, 3);
  EXPECT_TRUE(looping.finished());
}

// A callback that works on timers: what it starts, resets or clears counts
// from the next update on, never within the update that ran it.
TEST_F(TimerTest, CallbacksThatStartResetOrClearTimers) {
  struct Run {
    TimerManager& timers;
    const int& stepsRun;
    std::vector<int> firedIn;  // steps in which the watched callback ran
    Timer later;
    const int* owner;
    const int* otherOwner;
    void note() { firedIn.push_back(stepsRun); }
  };
  struct Case {
    const char* name;
    void (*arrange)(Run&);
    std::vector<int> firedIn;
  };
  const Case cases[] = {
      // A portrait's blink restarts its own timer from the callback with a new random duration.
      {"reset inside its own last callback",
       [](Run& r) {
         r.timers.start(r.owner, 0.5, [&r](Timer t) {
           r.note();
           if (r.firedIn.size() < 3) t.reset(0.25);
         });
       },
       {30, 45, 60}},
      {"started from a callback",
       [](Run& r) {
         r.timers.start(r.owner, 0.5,
                        [&r](Timer) { r.timers.start(r.owner, 1.0, [&r](Timer) { r.note(); }); });
       },
       {90}},
      {"a later timer reset from a callback",
       [](Run& r) {
         r.timers.start(r.owner, 0.5, [&r](Timer) { r.later.reset(); });
         r.later = r.timers.start(r.owner, 1.0, [&r](Timer) { r.note(); });
       },
       {90}},
      // Clearing drops every owner's timers, not only those of the callback's owner.
      {"cleared from a callback before its turn",
       [](Run& r) {
         r.timers.start(r.owner, 0.5, [&r](Timer) { r.timers.clear(); });
         r.timers.start(r.otherOwner, 0.5, [&r](Timer) { r.note(); });
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    timers.clear();
    stepsRun = 0;
    Run run{timers, stepsRun, {}, {}, &ownerA, &ownerB};
    c.arrange(run);
    step(200);
    EXPECT_EQ(run.firedIn, c.firedIn);
    EXPECT_EQ(timers.size(), 0u);
  }
}

TEST_F(TimerTest, CancelInsideCallbacks) {
  int secondFired = 0;
  Timer second;
  // Both come due in the same step; the first cancels the second before its turn.
  timers.start(&ownerA, 0.5, [&](Timer) { second.cancel(); });
  second = timers.start(&ownerA, 0.5, [&](Timer) { ++secondFired; });

  // A looping timer that cancels itself fires once even when the step spans several periods, and its
  // callback's captures survive the cancel.
  auto label = std::make_shared<std::string>("captured");
  std::string seen;
  int selfFired = 0;
  timers.start(
      &ownerA, 0.1,
      [&, label](Timer t) {
        ++selfFired;
        t.cancel();
        seen = *label;
      },
      0);
  label.reset();
  timers.update(0.5);
  EXPECT_EQ(secondFired, 0);
  EXPECT_EQ(selfFired, 1);
  EXPECT_EQ(seen, "captured");
  step(100);
  EXPECT_EQ(secondFired, 0);
  EXPECT_EQ(selfFired, 1);
  EXPECT_EQ(timers.size(), 0u);
}

TEST_F(TimerTest, CancelOwnerDropsOnlyThatOwnersTimersWithoutCallbacks) {
  int aFired = 0;
  int bFired = 0;
  Timer a1 = timers.start(&ownerA, 0.5, [&](Timer) { ++aFired; });
  timers.start(
      &ownerA, 1.0, [&](Timer) { ++aFired; }, 0);
  timers.start(&ownerB, 0.5, [&](Timer) { ++bFired; });
  timers.cancelOwner(&ownerA);
  timers.cancelOwner(&ownerA);
  timers.cancelOwner(nullptr);
  step(120);
  EXPECT_EQ(aFired, 0);
  EXPECT_EQ(bFired, 1);
  EXPECT_FALSE(a1.active());
  a1.reset();
  step(60);
  EXPECT_EQ(aFired, 0);
}

// An object destroyed by one timer's callback cancels its own timers from its destructor, in the
// middle of the update: they must not fire, even when due in the same step.
TEST_F(TimerTest, OwnerDestroyedDuringUpdateGetsNoCallback) {
  struct Victim {
    explicit Victim(TimerManager& m) : manager(m) {}
    ~Victim() { manager.cancelOwner(this); }
    TimerManager& manager;
  };
  auto victim = std::make_unique<Victim>(timers);
  timers.start(nullptr, 0.5, [&](Timer) { victim.reset(); });
  int victimFired = 0;
  timers.start(victim.get(), 0.5, [&](Timer) { ++victimFired; });
  timers.start(
      victim.get(), 0.1, [&](Timer) { ++victimFired; }, 0);
  step(29);
  EXPECT_EQ(victimFired, 4);
  // Step 30: the killer runs first; both of the victim's timers were due in this step too.
  step();
  EXPECT_EQ(victim, nullptr);
  EXPECT_EQ(victimFired, 4);
  step(60);
  EXPECT_EQ(victimFired, 4);
  EXPECT_EQ(timers.size(), 0u);
}

TEST_F(TimerTest, ClearDropsEverythingAndOldHandlesStayDead) {
  int fired = 0;
  Timer old = timers.start(&ownerA, 0.5, [&](Timer) { ++fired; });
  timers.start(
      &ownerB, 0.5, [&](Timer) { ++fired; }, 0);
  timers.clear();
  Timer fresh = timers.start(&ownerA, 0.5, [&](Timer) { ++fired; });
  old.cancel();
  old.reset();
  step(30);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(old.active());
  EXPECT_TRUE(old.finished());
  EXPECT_TRUE(fresh.finished());
}

TEST_F(TimerTest, EmptyHandleIsInert) {
  Timer timer;
  timer.cancel();
  timer.reset(1.0);
  EXPECT_TRUE(timer.empty());
  EXPECT_FALSE(timer.active());
  EXPECT_FALSE(timer.finished());
  EXPECT_EQ(timer.loopsLeft(), 0);
  EXPECT_EQ(timer.timeLeft(), 0.0);
}

TEST_F(TimerTest, BadInputDoesNotStallOrCrash) {
  int fired = 0;
  timers.start(&ownerA, -3.0, [&](Timer) { ++fired; });
  timers.start(&ownerA, 0.5, {});
  timers.update(-1.0);
  EXPECT_EQ(fired, 1);
  step(60);
  EXPECT_EQ(timers.size(), 0u);
}

}  // namespace
