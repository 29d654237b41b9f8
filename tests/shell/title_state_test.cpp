#include "shell/title_state.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "chat/opening_cutscene.hpp"
#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "engine/sound_system.hpp"
#include "engine/sprite.hpp"
#include "engine/sub_state.hpp"
#include "engine/text.hpp"
#include "engine/tilemap.hpp"
#include "engine/transition.hpp"
#include "shell/button.hpp"
#include "shell/controller_menu_overlay.hpp"
#include "shell/game.hpp"
#include "shell/level_transition_state.hpp"
#include "support/harness.hpp"

namespace {

class TitleStateTest : public ::testing::Test {
 protected:
  Harness h;
  TitleState* title() { return h.stateAs<TitleState>(); }
};

TEST_F(TitleStateTest, FirstTitleScreenIsShownWithoutAFade) {
  ASSERT_NE(title(), nullptr);
  EXPECT_FALSE(title()->hasTransIn());
  EXPECT_FALSE(title()->hasTransOut());
  h.step();
  EXPECT_EQ(title()->subState(), nullptr);
}

TEST_F(TitleStateTest, LayoutCentresTitleAndButtons) {
  auto* t = title();
  EXPECT_EQ(t->title->text(), "Thump Pobi!");
  EXPECT_NEAR(t->title->x + t->title->width / 2, 960, 0.5);
  EXPECT_NEAR(t->title->y, 0.8 * t->title->height, 1e-9);
  EXPECT_NEAR(t->playButton->x + t->playButton->width / 2, 960, 0.5);
  EXPECT_NEAR(t->playButton->y + t->playButton->height / 2, 540, 0.5);
  EXPECT_NEAR(t->menuButton->y, 540 - t->menuButton->height / 2 + 256, 1e-9);
  // The map is the 30 x 17 cave and the figure stands in one of its free inner cells.
  EXPECT_EQ(t->walls->widthInTiles(), 30);
  EXPECT_EQ(t->walls->heightInTiles(), 17);
  const int cx = static_cast<int>(t->pobi->x) / 64;
  const int cy = static_cast<int>(t->pobi->y) / 64;
  EXPECT_EQ(t->pobi->x, cx * 64);
  EXPECT_GE(cx, 1);
  EXPECT_LE(cx, 28);
  EXPECT_GE(cy, 1);
  EXPECT_LE(cy, 15);
  EXPECT_EQ(t->pobi->animation.name(), TitleState::ANI_DOWN);
  EXPECT_TRUE(t->pobi->animation.paused());
}

TEST_F(TitleStateTest, FreeCellNeverPicksTheOuterRingAndFallsBackAfterTenTries) {
  auto* t = title();
  for (int i = 0; i < 300; ++i) {
    const FreeCell c = t->getFreeCell();
    ASSERT_GE(c.x, 1);
    ASSERT_LE(c.x, t->walls->widthInTiles() - 2);
    ASSERT_GE(c.y, 1);
    ASSERT_LE(c.y, t->walls->heightInTiles() - 2);
    ASSERT_EQ(t->walls->getTile(c.x, c.y), 0);
  }
  // Fill every cell: ten misses give (15, 8) unchecked.
  for (int r = 0; r < t->walls->heightInTiles(); ++r)
    for (int c = 0; c < t->walls->widthInTiles(); ++c) t->walls->setTile(c, r, 1);
  const FreeCell c = t->getFreeCell();
  EXPECT_EQ(c.x, 15);
  EXPECT_EQ(c.y, 8);
}

TEST_F(TitleStateTest, KeyboardMovesTheCursorAndActionClicksPlay) {
  auto* t = title();
  h.step(2);  // the first step with elements is skipped
  EXPECT_EQ(t->menu->focus, 0);
  EXPECT_TRUE(t->menu->pointer->visible);
  EXPECT_NEAR(t->menu->pointer->x + t->menu->pointer->width, t->playButton->x, 1e-9);

  h.tapKey(engine::Key::DOWN);
  EXPECT_EQ(t->menu->focus, 1);
  h.tapKey(engine::Key::UP);
  EXPECT_EQ(t->menu->focus, 0);
  h.tapKey(engine::Key::UP);
  EXPECT_EQ(t->menu->focus, 0);

  ASSERT_EQ(Game::data, nullptr);
  h.tapKey(engine::Key::SPACE);
  ASSERT_NE(Game::data, nullptr);
  EXPECT_EQ(Game::data->get("attempts").toFloat(), 0);
}

TEST_F(TitleStateTest, MouseClickOnPlayLoadsTheRecord) {
  auto* t = title();
  h.step(2);
  const int mx = static_cast<int>(t->playButton->x + t->playButton->width / 2);
  const int my = static_cast<int>(t->playButton->y + t->playButton->height / 2);
  h.input().mouseMove(mx, my);
  h.step();
  EXPECT_EQ(t->playButton->status, engine::TextButton::HIGHLIGHT);
  h.input().mouseDown(mx, my);
  h.step();
  EXPECT_EQ(t->playButton->status, engine::TextButton::PRESSED);
  h.input().mouseUp(mx, my);
  h.step();
  EXPECT_NE(Game::data, nullptr);
}

// A title screen made after start-up (as the ending scene makes it) has the
// default fades: it fades in, and Play fades it out before the switch.
class LaterTitleTest : public TitleStateTest {
 protected:
  void SetUp() override {
    h.game().switchState(std::make_unique<TitleState>());
    h.step();
    later = h.stateAs<TitleState>();
    ASSERT_NE(later, nullptr);
  }
  engine::Transition* fade() { return dynamic_cast<engine::Transition*>(later->subState()); }
  TitleState* later = nullptr;
};

TEST_F(LaterTitleTest, FadesInThenPlayFadesOutBeforeTheSwitch) {
  EXPECT_TRUE(later->hasTransIn());
  EXPECT_TRUE(later->hasTransOut());
  ASSERT_NE(fade(), nullptr);
  EXPECT_EQ(fade()->direction(), engine::Transition::Direction::IN);
  ASSERT_TRUE(h.stepUntil([&] { return later->subState() == nullptr; }, 30));

  h.input().keyDown(engine::Key::SPACE);
  h.step();
  ASSERT_NE(Game::data, nullptr);
  ASSERT_NE(fade(), nullptr);
  EXPECT_EQ(fade()->direction(), engine::Transition::Direction::OUT);
  h.input().keyUp(engine::Key::SPACE);
  // Counted from the step that pressed Play: twelve steps of fade, one at full
  // black, then the switch.
  int steps = 1;
  while (h.state() == later && steps < 30) {
    h.step();
    ++steps;
  }
  EXPECT_EQ(steps, 14);
  // A new record has no attempts: the opening scene.
  EXPECT_NE(h.stateAs<chat::OpeningCutscene>(), nullptr);
}

TEST_F(LaterTitleTest, FadeOutReplacesAnOpenOverlayAndFreezesTheScreen) {
  ASSERT_TRUE(h.stepUntil([&] { return later->subState() == nullptr; }, 30));
  bool overlayGone = false;
  struct Overlay : engine::SubState {
    explicit Overlay(bool& gone) : gone_(gone) {}
    ~Overlay() override { gone_ = true; }
    bool& gone_;
  };
  later->openSubState(std::make_unique<Overlay>(overlayGone));
  h.step();
  ASSERT_NE(dynamic_cast<Overlay*>(later->subState()), nullptr);

  // Asked for from inside the overlay, as its Restart or Quit-to-title would.
  h.game().switchState(std::make_unique<TitleState>());
  h.step();
  EXPECT_TRUE(overlayGone);
  ASSERT_NE(fade(), nullptr);
  EXPECT_EQ(fade()->direction(), engine::Transition::Direction::OUT);
  // Under its fade-out the screen no longer reacts to the menu.
  const int focus = later->menu->focus;
  h.tapKey(engine::Key::DOWN);
  EXPECT_EQ(later->menu->focus, focus);
}

TEST_F(TitleStateTest, ClickSoundOutlivesTheSwitchThatPlayCauses) {
  auto& sound = h.game().sound();
  if (!sound.ready()) GTEST_SKIP() << "no audio device";
  const int before = sound.activeSoundCount();
  title()->playButton->click();
  ASSERT_TRUE(h.game().switchPending());
  ASSERT_EQ(sound.activeSoundCount(), before + 1);
  // What the switch does to sounds: only non-persistent ones stop.
  sound.onStateSwitch();
  EXPECT_EQ(sound.activeSoundCount(), before + 1);
}

}  // namespace

namespace {

// What the walk cycle's animation rules ask for at a velocity (the later rule wins).
std::string expectedWalk(double vx, double vy, const std::string& current) {
  std::string name = current;
  if (vx > 10) name = TitleState::ANI_RIGHT;
  if (vx < -10) name = TitleState::ANI_LEFT;
  if (vy > 10) name = TitleState::ANI_DOWN;
  if (vy < -10) name = TitleState::ANI_UP;
  return name;
}

TEST_F(TitleStateTest, FigureRestsWalksToAFreeCellAndRestsAgain) {
  TitleState* t = title();
  engine::Sprite* figure = t->pobi;
  const auto moving = [&] { return figure->velocity.x != 0 || figure->velocity.y != 0; };
  for (int walk = 0; walk < 3; ++walk) {
    SCOPED_TRACE(walk);
    // A rest of 0.5 to 2 s before each walk (a target on its own cell rests again).
    ASSERT_TRUE(h.stepUntil(moving, 60 * 12));
    std::string before = figure->animation.name();
    while (moving()) {
      const double vx = figure->velocity.x, vy = figure->velocity.y;
      EXPECT_NEAR(std::hypot(vx, vy), TitleState::WALK_SPEED, 1e-6);
      EXPECT_TRUE(vx == 0 || vy == 0) << "only up, down, left and right";
      h.step();
      if (moving()) {
        EXPECT_EQ(figure->animation.name(), expectedWalk(figure->velocity.x, figure->velocity.y, before));
        EXPECT_FALSE(figure->animation.paused());
      }
      before = figure->animation.name();
      ASSERT_LT(figure->x, 30 * 64);
    }
    // Arrived: on a free inner cell, standing facing down.
    h.step();
    const int cx = static_cast<int>(figure->x) / 64, cy = static_cast<int>(figure->y) / 64;
    EXPECT_DOUBLE_EQ(figure->x, cx * 64.0);
    EXPECT_DOUBLE_EQ(figure->y, cy * 64.0);
    EXPECT_EQ(t->walls->getTile(cx, cy), 0);
    EXPECT_EQ(figure->animation.name(), TitleState::ANI_DOWN);
    EXPECT_TRUE(figure->animation.paused());
  }
}

TEST_F(TitleStateTest, FigureWithNoWayOutRestsAndTriesAgain) {
  TitleState* t = title();
  engine::Sprite* figure = t->pobi;
  const int cx = static_cast<int>(figure->x) / 64, cy = static_cast<int>(figure->y) / 64;
  // Walled in: every search fails.
  const int around[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
  for (const auto& d : around) t->walls->setTile(cx + d[0], cy + d[1], 1);
  h.step(60 * 6);
  EXPECT_DOUBLE_EQ(figure->x, cx * 64.0);
  EXPECT_DOUBLE_EQ(figure->y, cy * 64.0);
  // Opened again, it finds its way within a few rests.
  for (const auto& d : around) t->walls->setTile(cx + d[0], cy + d[1], 0);
  EXPECT_TRUE(h.stepUntil([&] { return figure->velocity.x != 0 || figure->velocity.y != 0; }, 60 * 20));
}

}  // namespace
