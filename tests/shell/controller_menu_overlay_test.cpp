#include "shell/controller_menu_overlay.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "engine/sound_system.hpp"
#include "engine/sprite.hpp"
#include "engine/state.hpp"
#include "engine/types.hpp"
#include "support/harness.hpp"

namespace {

namespace dir = engine::dir;

// A screen with three menu items stacked at x = 400 and a cursor over them.
// Which items the mouse is over, and what their actions did, is up to the test.
class MenuScreen : public engine::State {
 public:
  void create() override {
    for (int i = 0; i < 3; ++i) items[i] = make<engine::Object>(400, 100 + 200 * i, 300, 80);
    menu = make<ControllerMenuOverlay>();
  }
  void addItems() {
    for (int i = 0; i < 3; ++i)
      menu->addElement(
          items[i], [this, i] { acted += std::to_string(i); }, [this, i] { return hovered[i]; });
  }
  engine::Object* items[3] = {};
  bool hovered[3] = {false, false, false};
  ControllerMenuOverlay* menu = nullptr;
  std::string acted;
};

class MenuCursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.game().switchState(std::make_unique<MenuScreen>());
    h.step();
    screen = h.stateAs<MenuScreen>();
    ASSERT_NE(screen, nullptr);
    menu = screen->menu;
  }
  // Holds the keys down for one step, then lets them go in the next.
  void press(const std::vector<int>& keys) {
    for (int k : keys) h.input().keyDown(k);
    soundsBefore = h.game().sound().activeSoundCount();
    h.step();
    soundsInStep = h.game().sound().activeSoundCount() - soundsBefore;
    for (int k : keys) h.input().keyUp(k);
    h.step();
  }
  // Registers the items and lets the first (skipped) step pass.
  void ready() {
    screen->addItems();
    h.step();
  }
  void expectSounds(int n) {
    if (h.game().sound().ready()) {
      EXPECT_EQ(soundsInStep, n);
    }
  }

  Harness h;
  MenuScreen* screen = nullptr;
  ControllerMenuOverlay* menu = nullptr;
  int soundsBefore = 0;
  int soundsInStep = 0;
};

TEST_F(MenuCursorTest, FirstStepWithElementsIsSkippedEvenWhenActionFires) {
  // Without elements the cursor waits, hidden, however long it takes.
  h.step(5);
  EXPECT_TRUE(menu->blocked);
  EXPECT_FALSE(menu->pointer->visible);

  screen->addItems();
  press({engine::Key::SPACE});
  EXPECT_EQ(screen->acted, "");
  EXPECT_FALSE(menu->blocked);
  EXPECT_TRUE(menu->pointer->visible);
  press({engine::Key::SPACE});
  EXPECT_EQ(screen->acted, "0");
}

TEST_F(MenuCursorTest, PointerTouchesTheFocusedItemsLeftEdgeAndIsCentredOnIt) {
  ready();
  menu->addMove(0, 1, dir::DOWN);
  press({engine::Key::DOWN});
  ASSERT_EQ(menu->focus, 1);
  EXPECT_DOUBLE_EQ(menu->pointer->x + menu->pointer->width, 400);
  EXPECT_DOUBLE_EQ(menu->pointer->y + menu->pointer->height / 2, 300 + 40);
}

struct NavCase {
  const char* name;
  std::vector<int> keys;
  bool downLink;
  bool downHandler;
  bool oneWay;
  int start;
  int focus;
  int sounds;
  const char* acted;
  int handled;
};

void PrintTo(const NavCase& c, std::ostream* os) {
  *os << c.name;
}

class MenuNavigationTest : public MenuCursorTest, public ::testing::WithParamInterface<NavCase> {};

TEST_P(MenuNavigationTest, FocusSoundsAndActions) {
  const NavCase& c = GetParam();
  ready();
  int handled = 0;
  if (c.downLink) menu->addMove(0, 1, dir::DOWN, !c.oneWay);
  if (c.downHandler) menu->addAction(c.start, dir::DOWN, [&] { ++handled; });
  if (c.start != 0) {
    menu->focus = menu->lastFocus = c.start;
  }
  press(c.keys);
  EXPECT_EQ(menu->focus, c.focus);
  EXPECT_EQ(menu->lastFocus, c.focus);
  EXPECT_EQ(screen->acted, c.acted);
  EXPECT_EQ(handled, c.handled);
  expectSounds(c.sounds);
}

using engine::Key::DOWN;
using engine::Key::LEFT;
using engine::Key::SPACE;
using engine::Key::UP;

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuNavigationTest,
    ::testing::Values(
        NavCase{"DownFollowsItsLink", {DOWN}, true, false, false, 0, 1, 1, "", 0},
        NavCase{"DownWithoutLinkStaysSilent", {DOWN}, false, false, false, 0, 0, 0, "", 0},
        NavCase{"DownHandlerWithoutLinkRunsAndBlips", {DOWN}, false, true, false, 0, 0, 1, "", 1},
        NavCase{"HandlerAndMoveBlipTwice", {DOWN}, true, true, false, 0, 1, 2, "", 1},
        // LEFT is tested after DOWN and has no link, so it empties the target.
        NavCase{"DownAndLeftTogetherStay", {DOWN, LEFT}, true, false, false, 0, 0, 0, "", 0},
        NavCase{"ActionActsOnTheItemJustReached", {DOWN, SPACE}, true, false, false, 0, 1, 1, "1", 0},
        NavCase{"TwoWayLinkLeadsBackUp", {UP}, true, false, false, 1, 0, 1, "", 0},
        NavCase{"OneWayLinkDoesNot", {UP}, true, false, true, 1, 1, 0, "", 0},
        NavCase{"ActionAloneActsInPlace", {SPACE}, false, false, false, 0, 0, 0, "0", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuCursorTest, HoverWinsBackTheFocusAfterOneStepOfKeys) {
  ready();
  menu->addMove(0, 1, dir::DOWN);
  menu->addMove(1, 2, dir::DOWN);
  // Two items under the mouse at once: the later one in order wins.
  screen->hovered[0] = screen->hovered[1] = true;
  h.step();
  EXPECT_EQ(menu->focus, 1);
  screen->hovered[0] = false;

  press({engine::Key::DOWN});
  EXPECT_EQ(menu->focus, 1);  // moved to 2 in the key's step, back on the hovered item in the next
  screen->hovered[1] = false;
  press({engine::Key::DOWN});
  EXPECT_EQ(menu->focus, 2);
}

TEST_F(MenuCursorTest, FocusPastTheEndStartsOverAtTheFirstItem) {
  ready();
  menu->focus = 7;
  h.step();
  EXPECT_EQ(menu->focus, 0);
}

TEST(MenuCursorReverseTest, EachDirectionAndItsOpposite) {
  const std::pair<int, int> cases[] = {{dir::LEFT, dir::RIGHT}, {dir::RIGHT, dir::LEFT}, {dir::UP, dir::DOWN},
                                       {dir::DOWN, dir::UP},    {dir::ANY, 0},           {0, 0}};
  for (const auto& [d, r] : cases) EXPECT_EQ(ControllerMenuOverlay::reverse(d), r) << d;
}

}  // namespace
