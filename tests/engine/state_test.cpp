/*
 * Checks when overlays (SubState) open, update, close and are destroyed, using an ordered event
 * log. Requests made during a screen's update take effect after it, and a new overlay is created
 * and updated in the same step. The screen stays frozen while an overlay is open. A close takes
 * effect one step later: the callback runs first, then destruction. The file also times the
 * Transition fade and checks that TransitionableState copies its static defaults when constructed.
 */
#include "engine/state.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sub_state.hpp"
#include "engine/transition.hpp"
#include "engine/transitionable_state.hpp"

namespace {

// One step of a 60 Hz frame.
constexpr double DT = 1.0 / 60.0;

// Records what happened, in order, across a screen and its overlays.
struct Log {
  std::vector<std::string> events;
  void add(const std::string& e) { events.push_back(e); }
};

class LoggingOverlay : public engine::SubState {
 public:
  LoggingOverlay(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
  ~LoggingOverlay() override { log_.add(name_ + ".destroyed"); }
  void create() override { log_.add(name_ + ".create"); }
  // The base update runs before the close is requested, so the close is asked for from inside an
  // update, as a real overlay would do.
  void update(double elapsed) override {
    log_.add(name_ + ".update");
    engine::SubState::update(elapsed);
    if (closeOnUpdate) close();
  }
  bool closeOnUpdate = false;

 private:
  Log& log_;
  std::string name_;
};

class LoggingScreen : public engine::State {
 public:
  explicit LoggingScreen(Log& log) : log_(log) {}
  // Queued overlays are opened after the base update, which models a request made partway through
  // the screen's update.
  void update(double elapsed) override {
    log_.add("screen.update");
    engine::State::update(elapsed);
    for (auto& open : toOpen) openSubState(std::move(open));
    toOpen.clear();
  }
  std::vector<std::unique_ptr<engine::SubState>> toOpen;

 private:
  Log& log_;
};

TEST(StateOverlayTest, OverlayAskedForDuringUpdateOpensAfterItAndUpdatesInTheSameStep) {
  Log log;
  LoggingScreen screen(log);
  screen.toOpen.push_back(std::make_unique<LoggingOverlay>(log, "a"));
  screen.tryUpdate(DT);
  EXPECT_EQ(log.events, (std::vector<std::string>{"screen.update", "a.create", "a.update"}));

  // Frozen underneath while the overlay is open.
  log.events.clear();
  screen.tryUpdate(DT);
  EXPECT_EQ(log.events, (std::vector<std::string>{"a.update"}));
}

// A later request replaces the earlier one: first is destroyed without ever being created.
TEST(StateOverlayTest, OnlyTheLastOverlayAskedForInOneStepOpens) {
  Log log;
  LoggingScreen screen(log);
  screen.toOpen.push_back(std::make_unique<LoggingOverlay>(log, "first"));
  screen.toOpen.push_back(std::make_unique<LoggingOverlay>(log, "second"));
  screen.tryUpdate(DT);
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"screen.update", "first.destroyed", "second.create", "second.update"}));
}

// Step one opens a. Step two runs a.update and requests the close. Step three skips the screen and
// applies the close, running the callback and then destroying a. Step four updates the screen
// again.
TEST(StateOverlayTest, CloseCallbackRunsOneStepAfterCloseAndScreenResumesThen) {
  Log log;
  LoggingScreen screen(log);
  auto overlay = std::make_unique<LoggingOverlay>(log, "a");
  overlay->closeCallback = [&] { log.add("a.closed"); };
  LoggingOverlay* raw = overlay.get();
  screen.toOpen.push_back(std::move(overlay));
  screen.tryUpdate(DT);

  raw->closeOnUpdate = true;
  log.events.clear();
  screen.tryUpdate(DT);
  EXPECT_EQ(log.events, (std::vector<std::string>{"a.update"}));

  log.events.clear();
  screen.tryUpdate(DT);
  // The screen is still frozen in this step: the close is applied after its (skipped) update.
  EXPECT_EQ(log.events, (std::vector<std::string>{"a.closed", "a.destroyed"}));
  EXPECT_EQ(screen.subState(), nullptr);

  log.events.clear();
  screen.tryUpdate(DT);
  EXPECT_EQ(log.events, (std::vector<std::string>{"screen.update"}));
}

// The close callback opens b while a is being closed; b must survive that close rather than being
// cleared with it.
TEST(StateOverlayTest, OverlayOpenedFromACloseCallbackStaysOpen) {
  Log log;
  LoggingScreen screen(log);
  auto first = std::make_unique<LoggingOverlay>(log, "a");
  first->closeCallback = [&] { screen.openSubState(std::make_unique<LoggingOverlay>(log, "b")); };
  LoggingOverlay* raw = first.get();
  screen.toOpen.push_back(std::move(first));
  screen.tryUpdate(DT);
  raw->closeOnUpdate = true;
  screen.tryUpdate(DT);
  screen.tryUpdate(DT);
  ASSERT_NE(screen.subState(), nullptr);
  screen.tryUpdate(DT);
  screen.tryUpdate(DT);
  EXPECT_NE(screen.subState(), nullptr);
}

// An overlay can open its own overlay: the one below stays frozen until the top one closes.
TEST(StateOverlayTest, OverlayOnAnOverlayFreezesItUntilItCloses) {
  Log log;
  LoggingScreen screen(log);
  auto first = std::make_unique<LoggingOverlay>(log, "a");
  LoggingOverlay* a = first.get();
  screen.toOpen.push_back(std::move(first));
  screen.tryUpdate(DT);

  auto second = std::make_unique<LoggingOverlay>(log, "b");
  LoggingOverlay* b = second.get();
  a->openSubState(std::move(second));
  log.events.clear();
  screen.tryUpdate(DT);
  EXPECT_EQ(log.events, (std::vector<std::string>{"a.update", "b.create", "b.update"}));
  // A nested overlay's parent is the overlay that opened it, not the screen.
  EXPECT_EQ(b->parentState(), a);

  log.events.clear();
  screen.tryUpdate(DT);
  EXPECT_EQ(log.events, (std::vector<std::string>{"b.update"}));

  b->closeOnUpdate = true;
  screen.tryUpdate(DT);
  log.events.clear();
  screen.tryUpdate(DT);
  // b's close is applied while a is still frozen, so a is not updated until the following step.
  EXPECT_EQ(log.events, (std::vector<std::string>{"b.destroyed"}));
  EXPECT_EQ(a->subState(), nullptr);
  EXPECT_EQ(screen.subState(), a);

  log.events.clear();
  screen.tryUpdate(DT);
  EXPECT_EQ(log.events, (std::vector<std::string>{"a.update"}));
}

// A screen's way out, once asked for, is not replaced by an overlay asked for later in the step.
class LeavingScreen : public LoggingScreen {
 public:
  using LoggingScreen::LoggingScreen;
  // openFinalSubState marks this overlay as the screen's way out.
  void leave(std::unique_ptr<engine::SubState> fade) { openFinalSubState(std::move(fade)); }
};

// The menu request and the closeSubState come after the way out is set, so both are dropped; menu
// is destroyed even before the screen updates.
TEST(StateOverlayTest, WayOutIsNotReplacedByLaterRequests) {
  Log log;
  LeavingScreen screen(log);
  screen.leave(std::make_unique<LoggingOverlay>(log, "fade"));
  EXPECT_TRUE(screen.subStateRequestPending());
  screen.openSubState(std::make_unique<LoggingOverlay>(log, "menu"));
  screen.closeSubState();
  screen.tryUpdate(DT);
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"menu.destroyed", "screen.update", "fade.create", "fade.update"}));
}

// The fade covers 12 steps and the finish callback fires on the 13th update, so the loop exits
// with step = 13; halfway through a fade-in, after 6 of 12 steps, the cover alpha is 0.5.
TEST(TransitionTest, FadeTakesTwelveStepsThenHandsOverOneStepLater) {
  engine::TransitionData data;
  engine::Transition out(data, engine::Transition::Direction::OUT);
  out.create();
  int finishedAt = -1;
  out.finishCallback = [&] { finishedAt = 0; };
  int step = 0;
  for (; step < 30 && finishedAt < 0; ++step) out.update(DT);
  EXPECT_EQ(step, 13);
  EXPECT_DOUBLE_EQ(out.coverAlpha(), 1.0);

  engine::Transition in(data, engine::Transition::Direction::IN);
  in.create();
  EXPECT_DOUBLE_EQ(in.coverAlpha(), 1.0);
  for (int i = 0; i < 6; ++i) in.update(DT);
  EXPECT_NEAR(in.coverAlpha(), 0.5, 1e-9);
}

// before is built while the defaults are unset and after while they are set; resetting them
// afterwards leaves after unchanged.
TEST(TransitionableStateTest, DefaultsAreCopiedAtConstruction) {
  engine::TransitionableState before;
  engine::TransitionableState::defaultTransIn = engine::TransitionData{};
  engine::TransitionableState::defaultTransOut = engine::TransitionData{};
  engine::TransitionableState after;
  engine::TransitionableState::defaultTransIn.reset();
  engine::TransitionableState::defaultTransOut.reset();

  EXPECT_FALSE(before.hasTransIn());
  EXPECT_FALSE(before.hasTransOut());
  EXPECT_TRUE(after.hasTransIn());
  EXPECT_TRUE(after.hasTransOut());

  // Without a fade-out the switch goes at once; with one it waits and only the first request counts.
  int switches = 0;
  // With no fade-out, the callback runs inside startOutro itself.
  before.startOutro([&] { ++switches; });
  EXPECT_EQ(switches, 1);
  after.startOutro([&] { ++switches; });
  after.startOutro([&] { switches += 100; });
  EXPECT_EQ(switches, 1);
  // 20 steps cover the 12-step fade and the step after it, so the first callback runs once and the
  // second request never does.
  for (int i = 0; i < 20; ++i) after.tryUpdate(DT);
  EXPECT_EQ(switches, 2);
}

}  // namespace
