#include "engine/slider.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/application.hpp"
#include "engine/camera.hpp"
#include "engine/game.hpp"
#include "engine/state.hpp"
#include "engine/text.hpp"
#include "shell/application_main.hpp"
#include "support/harness.hpp"

namespace {

// A number somewhere else that the slider is bound to.
struct Bound {
  double value = 0;
  engine::Slider::Property property() {
    return {"value", [this] { return value; }, [this](double v) { value = v; }};
  }
};

TEST(SliderTest, PointerXMapsOntoTheRangeAlongTheBar) {
  Harness h;
  struct Case {
    double minValue, maxValue, screenX, expected;
  };
  // Slider at x 100, 400 wide, no labels: the bar spans x 100 to 500.
  const Case cases[] = {
      {0, 1, 100, 0}, {0, 1, 300, 0.5}, {0, 1, 500, 1},     {0, 1, 400, 0.75},
      {0, 1, 20, 0},  {0, 1, 1900, 1},  {-10, 30, 300, 10}, {-10, 30, 100, -10},
      {5, 5, 300, 5}, {1, 0, 500, 1},  // reversed bounds are put in order
  };
  for (const Case& c : cases) {
    Bound b;
    engine::Slider s(100, 200, b.property(), c.minValue, c.maxValue, 400, 40, 4);
    EXPECT_NEAR(s.valueAtScreenX(c.screenX), c.expected, 1e-9)
        << c.minValue << ".." << c.maxValue << " at " << c.screenX;
  }
}

TEST(SliderTest, LabelsShortenTheBarAndItsEndsAreTheRangesEnds) {
  Harness h;
  Bound b;
  engine::Slider s(300, 500, b.property(), 0, 1, 576, 64, 8);
  s.setTexts("Volume", true, "0%", "100%", 32);
  EXPECT_EQ(s.width, 576);
  EXPECT_EQ(s.height, 64);
  EXPECT_GT(s.bar->x, s.minLabel->x + s.minLabel->width);
  EXPECT_LT(s.bar->x + s.bar->width, s.maxLabel->x);
  EXPECT_NEAR(s.maxLabel->x + s.maxLabel->width, 300 + 576, 1e-9);
  EXPECT_NEAR(s.valueAtScreenX(s.bar->x), 0, 1e-9);
  EXPECT_NEAR(s.valueAtScreenX(s.bar->x + s.bar->width), 1, 1e-3);
  // The bar sits on the box's middle line; the name stands above the box.
  EXPECT_NEAR(s.bar->y + s.bar->height / 2, 500 + 32, 1e-9);
  EXPECT_NEAR(s.nameLabel->y + s.nameLabel->height, 500, 1e-9);
  EXPECT_EQ(s.nameLabel->text(), "Volume");
}

TEST(SliderTest, HandleAndValueTextFollowTheBoundNumberWhoeverChangesIt) {
  Harness h;
  Bound b;
  engine::Slider s(100, 200, b.property(), 0, 2, 400, 40, 4);
  s.setTexts("Speed", true);
  const struct {
    double value;
    double shownRelative;
    std::string text;
  } cases[] = {
      {0.5, 0.25, "0.50"}, {2, 1, "2.00"},
      {3, 1, "2.00"},  // out of range shows at the end
      {-1, 0, "0.00"},     {std::numeric_limits<double>::quiet_NaN(), 0, "0.00"},
  };
  for (const auto& c : cases) {
    b.value = c.value;
    s.update(engine::Game::STEP);
    const double handleCentre = s.handle->x + s.handle->width / 2;
    EXPECT_NEAR(handleCentre, s.bar->x + c.shownRelative * s.bar->width, 1e-9) << c.value;
    EXPECT_EQ(s.valueLabel->text(), c.text) << c.value;
  }
}

TEST(SliderTest, WritesAreKeptInsideTheRange) {
  Harness h;
  Bound b;
  engine::Slider s(0, 0, b.property(), -1, 1, 100, 20, 2);
  const struct {
    double asked, written;
  } cases[] = {{0.5, 0.5}, {1.5, 1}, {-7, -1}, {std::numeric_limits<double>::infinity(), -1}};
  for (const auto& c : cases) {
    s.setValue(c.asked);
    EXPECT_EQ(b.value, c.written) << c.asked;
  }
}

// The mouse goes through SDL's own queue into a window of another shape, so the
// letterboxing and the scaling are those of a real window.
class SliderDragTest : public ::testing::Test {
 protected:
  SliderDragTest() : h(options()) {}
  static Harness::Options options() {
    Harness::Options o;
    o.args = {"--window-width=1280", "--window-height=800"};
    return o;
  }

  void mouse(Uint32 type, double gameX, double gameY) {
    engine::Application& app = *ApplicationMain::application();
    int w = 0, hgt = 0;
    app.windowSize(w, hgt);
    const double scale = std::min(w / 1920.0, hgt / 1080.0);
    const int x = static_cast<int>(std::lround((w - 1920 * scale) / 2 + gameX * scale));
    const int y = static_cast<int>(std::lround((hgt - 1080 * scale) / 2 + gameY * scale));
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = app.windowId();
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.windowID = app.windowId();
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
    h.step();
  }

  Harness h;
};

TEST_F(SliderDragTest, DragStartsOnTheBoxAndFollowsThePointerUntilRelease) {
  Bound b{0.5};
  auto made = std::make_unique<engine::Slider>(0, 0, b.property(), 0, 1, 576, 64, 8);
  made->scrollFactor = {0, 0};
  made->setPosition(1312, 984);
  made->setTexts("Volume", true, "0%", "100%", 32);
  engine::Slider* s = h.state()->add(std::move(made));
  // A scrolled camera does not move a slider that stays on the screen.
  h.game().camera().scroll = {300, 200};
  const double barLeft = s->bar->x, barWidth = s->bar->width, midY = s->y + s->height / 2;
  const double tolerance = 2.0 / barWidth;

  // A press outside the box does not grab the slider, even when the pointer then crosses it.
  mouse(SDL_MOUSEBUTTONDOWN, 1000, midY);
  mouse(SDL_MOUSEMOTION, barLeft + barWidth * 0.9, midY);
  EXPECT_EQ(b.value, 0.5);
  mouse(SDL_MOUSEBUTTONUP, barLeft + barWidth * 0.9, midY);

  mouse(SDL_MOUSEBUTTONDOWN, barLeft + barWidth * 0.25, midY);
  EXPECT_TRUE(s->dragging());
  EXPECT_NEAR(b.value, 0.25, tolerance);
  mouse(SDL_MOUSEMOTION, barLeft + barWidth * 0.8, midY + 20);
  EXPECT_NEAR(b.value, 0.8, tolerance);
  // Past either end, and off the box, the value stays at the end.
  mouse(SDL_MOUSEMOTION, 1919, 100);
  EXPECT_EQ(b.value, 1);
  mouse(SDL_MOUSEMOTION, barLeft - 200, midY);
  EXPECT_EQ(b.value, 0);
  mouse(SDL_MOUSEBUTTONUP, barLeft + barWidth * 0.6, midY);
  EXPECT_FALSE(s->dragging());
  const double released = b.value;
  mouse(SDL_MOUSEMOTION, barLeft + barWidth * 0.1, midY);
  EXPECT_EQ(b.value, released);
  EXPECT_NEAR(s->handle->x + s->handle->width / 2, barLeft + released * barWidth, 1e-6);
}

}  // namespace
