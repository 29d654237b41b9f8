// The frame loop of the real game: what one step does and in which order, how
// frames turn into steps, focus, and where the mouse lands in a scaled window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/action_digital.hpp"
#include "engine/application.hpp"
#include "engine/assets.hpp"
#include "engine/game.hpp"
#include "engine/input.hpp"
#include "engine/keyboard.hpp"
#include "engine/mouse.hpp"
#include "engine/object.hpp"
#include "engine/renderer.hpp"
#include "engine/state.hpp"
#include "shell/application_main.hpp"
#include "shell/ctrl.hpp"
#include "support/harness.hpp"
#include "support/picture.hpp"

namespace {

using Log = std::vector<std::string>;

// Logs its create, its updates and a timer that fires every step, each with
// whether "action" is down in that step; moves a followed object in its update.
class OrderScreen : public engine::State {
 public:
  OrderScreen(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
  void create() override {
    log_.push_back(name_ + ".create");
    engine::Game::instance()->timers().start(
        this, engine::Game::STEP, [this](engine::Timer) { log_.push_back(name_ + ".timer" + actionMark()); },
        0);
    target = make<engine::Object>(0, 0, 10, 10);
    engine::Game::instance()->camera().follow(target);
  }
  void update(double elapsed) override {
    log_.push_back(name_ + ".update" + actionMark());
    engine::State::update(elapsed);
    target->x += 100;
  }
  engine::Object* target = nullptr;

 private:
  static std::string actionMark() { return Ctrl::action->triggered ? "+action" : ""; }
  Log& log_;
  std::string name_;
};

class GameLoopTest : public ::testing::Test {
 protected:
  Harness h;
  Log log;
  // Leaves the first title screen (it has no fade-out) for a logging screen.
  OrderScreen* enter(const std::string& name) {
    h.game().switchState(std::make_unique<OrderScreen>(log, name));
    h.step();
    return dynamic_cast<OrderScreen*>(h.state());
  }
  // Hands the application a window event as the window system would.
  static void windowEvent(Uint8 event) {
    engine::Application& app = *ApplicationMain::application();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = app.windowId();
    SDL_PushEvent(&e);
    app.pumpEvents();
  }
};

TEST_F(GameLoopTest, StepAppliesTheSwitchThenInputsThenTimersThenScreensThenCamera) {
  OrderScreen* a = enter("a");
  ASSERT_NE(a, nullptr);
  // The new screen is created first in the step that switches to it, so the
  // timers and tweens it starts already run in that step, before its update.
  EXPECT_EQ(log, (Log{"a.create", "a.timer", "a.update"}));

  log.clear();
  h.input().keyDown(engine::Key::SPACE);
  h.step();
  // The timer already sees this step's action, and runs before the screen.
  EXPECT_EQ(log, (Log{"a.timer+action", "a.update+action"}));
  // The camera follows where the screen moved its target in this very step.
  EXPECT_DOUBLE_EQ(h.game().camera().scroll.x, a->target->x + 5 - 1920 / 2.0);

  // A switch asked for between steps: the old screen's timers die with it and
  // the new screen is created before anything else of the next step.
  h.input().keyUp(engine::Key::SPACE);
  log.clear();
  h.game().switchState(std::make_unique<OrderScreen>(log, "b"));
  h.step();
  EXPECT_EQ(log, (Log{"b.create", "b.timer", "b.update"}));
}

TEST_F(GameLoopTest, FramesRunFixedStepsWithABoundedCatchUp) {
  enter("a");
  engine::Game& g = h.game();
  struct Case {
    double elapsed;
    long long steps;
  };
  const Case cases[] = {
      {engine::Game::STEP, 1},
      {engine::Game::STEP * 0.5, 0},
      {engine::Game::STEP * 0.5, 1},  // the two halves add up
      {engine::Game::STEP * 3, 3},
      {2.0, engine::Game::MAX_CATCH_UP_STEPS},  // a long stall is not made up
      {engine::Game::STEP, 1},                  // and its lag is dropped, not carried
      {-1.0, 0},
  };
  for (const Case& c : cases) {
    const long long before = g.stepCount();
    g.frame(c.elapsed);
    EXPECT_EQ(g.stepCount() - before, c.steps) << c.elapsed;
  }
}

TEST_F(GameLoopTest, NothingRunsWithoutTheFocus) {
  engine::Application& app = *ApplicationMain::application();
  int frames = 0;
  app.setFrameHandler([&](double) { ++frames; });
  EXPECT_TRUE(app.runFrame(engine::Game::STEP));
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_FALSE(app.runFrame(engine::Game::STEP));
  EXPECT_FALSE(app.runFrame(engine::Game::STEP));
  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_TRUE(app.runFrame(engine::Game::STEP));
  EXPECT_EQ(frames, 2);
  app.setFrameHandler(nullptr);
}

// A window that lost its picture while the game has no focus (uncovered, mapped again) gets the last frame
// shown again when the window system asks, and only then; no frame runs for it.
TEST_F(GameLoopTest, ALostPictureComesBackWithoutTheFocusAndWithoutAFrame) {
  engine::Application& app = *ApplicationMain::application();
  h.draw();
  h.game().renderer().present();
  SDL_Window* window = SDL_GetWindowFromID(app.windowId());
  ASSERT_NE(window, nullptr);
  const auto shown = [&] { return Picture::ofWindow(window); };
  const auto lose = [&] {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 1, 2, 3));
  };
  const Picture before = shown();
  int frames = 0;
  app.setFrameHandler([&](double) { ++frames; });
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  // Whatever the window asked for while the game was starting is answered here.
  app.runFrame(engine::Game::STEP);
  lose();
  const Picture lost = shown();
  EXPECT_FALSE(app.runFrame(engine::Game::STEP));
  EXPECT_TRUE(shown() == lost) << "drawn again unasked";
  for (Uint8 event : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED}) {
    windowEvent(event);
    EXPECT_FALSE(app.runFrame(engine::Game::STEP));
    EXPECT_TRUE(shown() == before) << "not shown again after window event " << int{event};
    lose();
    EXPECT_FALSE(app.runFrame(engine::Game::STEP));
    EXPECT_TRUE(shown() == lost) << "shown again on every frame after window event " << int{event};
  }
  EXPECT_EQ(frames, 0);
  app.setFrameHandler(nullptr);
}

// A window of another shape shows the whole game area letterboxed, and the
// mouse is read in game-area pixels wherever the window is.
class ScaledWindowTest : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(ScaledWindowTest, MouseIsInGameAreaPixels) {
  const auto [w, h] = GetParam();
  Harness::Options options;
  options.args = {"--window-width=" + std::to_string(w), "--window-height=" + std::to_string(h)};
  Harness harness(options);
  engine::Application& app = *ApplicationMain::application();
  int ww = 0, wh = 0;
  app.windowSize(ww, wh);
  ASSERT_EQ(ww, w);
  ASSERT_EQ(wh, h);

  const double scale = std::min(w / 1920.0, h / 1080.0);
  const double left = (w - 1920 * scale) / 2, top = (h - 1080 * scale) / 2;
  auto mouseAt = [&](double gx, double gy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = app.windowId();
    e.motion.x = static_cast<int>(left + gx * scale + 0.5);
    e.motion.y = static_cast<int>(top + gy * scale + 0.5);
    SDL_PushEvent(&e);
    harness.step();
    return std::make_pair(harness.game().input().mouse().x(), harness.game().input().mouse().y());
  };
  const double tolerance = 1 / scale + 1;
  for (const auto& [gx, gy] : {std::pair{960.0, 540.0}, {100.0, 50.0}, {1900.0, 1060.0}}) {
    const auto [mx, my] = mouseAt(gx, gy);
    EXPECT_NEAR(mx, gx, tolerance) << w << "x" << h;
    EXPECT_NEAR(my, gy, tolerance) << w << "x" << h;
  }

  // A picture of the window shows the bars as the opaque black they are.
  const std::string shot = harness.dataHome() + "/window.png";
  harness.draw();
  ASSERT_TRUE(harness.game().renderer().savePng(shot, w, h));
  const engine::Assets::Pixels* px = harness.game().assets().pixels(shot);
  ASSERT_NE(px, nullptr);
  int seeThrough = 0;
  for (auto p : px->argb) seeThrough += (p >> 24) != 0xFF;
  EXPECT_EQ(seeThrough, 0);
  if (left >= 1 || top >= 1) {
    EXPECT_EQ(px->argb[0], 0xFF000000u);
  }

  // Full screen is letterboxed the same way, whatever shape the display has.
  app.setFullscreen(true);
  app.pumpEvents();
  app.windowSize(ww, wh);
  const double fs = std::min(ww / 1920.0, wh / 1080.0);
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = app.windowId();
  e.motion.x = ww / 2;
  e.motion.y = wh / 2;
  SDL_PushEvent(&e);
  harness.step();
  EXPECT_NEAR(harness.game().input().mouse().x(), 960, 1 / fs + 1);
  EXPECT_NEAR(harness.game().input().mouse().y(), 540, 1 / fs + 1);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScaledWindowTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{800, 600}, std::pair{1000, 1000},
                                           std::pair{2400, 800}));

}  // namespace
