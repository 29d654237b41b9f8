/*
 * Drives the credits page through a Harness the way a player would. Each test starts on the title
 * with the settings opened over it, then reaches the credits with two DOWN taps and an action
 * press on the settings cursor. The tests check three things. The layout must match, with rows
 * stacked below 216 at gaps of multiples of 42 and a Back button ending 32 above 1080. Only Back
 * closes the page, and input then goes back to the settings with their focus kept. Closing by
 * mouse and reopening must build identical rows.
 */
#include "shell/credits_sub_state.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "engine/text.hpp"
#include "shell/button.hpp"
#include "shell/controller_menu_overlay.hpp"
#include "shell/settings_sub_state.hpp"
#include "shell/title_state.hpp"
#include "support/harness.hpp"

namespace {

using engine::Key::DOWN;
using engine::Key::ESCAPE;
using engine::Key::SPACE;

class CreditsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    title = h.stateAs<TitleState>();
    ASSERT_NE(title, nullptr);
    title->openSubState(std::make_unique<SettingsSubState>());
    h.step();
    settings = dynamic_cast<SettingsSubState*>(title->subState());
    ASSERT_NE(settings, nullptr);
    // Well past the menu action's cooldown.
    h.step(30);
  }

  // Credits through the cursor: down to Credits, then the action.
  CreditsSubState* openCredits() {
    // Focus is forced to the first item so the two DOWN taps land on index 2, the Credits entry's
    // place as the second test checks.
    settings->menu->focus = 0;
    h.tapKey(DOWN);
    h.tapKey(DOWN);
    // Space is pressed and released on separate steps. dynamic_cast gives null when the settings
    // opened nothing or something else, which every caller asserts against.
    h.input().keyDown(SPACE);
    h.step();
    h.input().keyUp(SPACE);
    h.step();
    return dynamic_cast<CreditsSubState*>(settings->subState());
  }

  Harness h;
  TitleState* title = nullptr;
  SettingsSubState* settings = nullptr;
};

TEST_F(CreditsTest, RowsStandBelowEachOtherWithTheirGaps) {
  CreditsSubState* c = openCredits();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->heading->text(), "Credits");
  EXPECT_NEAR(c->heading->x + c->heading->width / 2, 960, 0.5);
  EXPECT_NEAR(c->heading->y, 0.8 * c->heading->height, 1e-9);
  EXPECT_EQ(c->bgColor, 0xD0000000u);

  const struct {
    std::string text;
    double gap;
    int lines;
  } rows[] = {
      {"Game by Brannock Ormund", 0, 1},
      {"Featuring Kestrin Pobira", 2, 1},
      {"Music (cave) by Tundlewick Studios", 2, 1},
      {"'Plain Loafer' by Orwin Castell (orwincastell.example)", 1, 1},
      {"Built with SDL2, SDL_image, SDL_mixer, SDL_ttf and PCRE2\nFonts: Quicksand and Symbola", 1, 2},
  };
  ASSERT_EQ(c->rows.size(), std::size(rows));
  // Worked layout: row 1 starts at 216 (gap 0), and row 2 at row 1's bottom plus 2*42 = 84. Rows 4
  // and 5 add 42 each, so every y depends on the measured heights of all rows above it.
  double bottom = 216;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const engine::Text* row = c->rows[i];
    EXPECT_EQ(row->text(), rows[i].text);
    EXPECT_EQ(row->size(), CreditsSubState::TEXT_SIZE);
    EXPECT_EQ(row->lineCount(), rows[i].lines) << i;
    EXPECT_EQ(row->x, 192);
    EXPECT_NEAR(row->y, bottom + rows[i].gap * 42, 1e-9) << "row " << i + 1;
    EXPECT_GT(row->height, 0);
    bottom = row->y + row->height;
  }
  // The two-line row is twice as tall as a one-line row.
  EXPECT_NEAR(c->rows[4]->height, 2 * c->rows[0]->height, 2 * c->rows[0]->lineHeight() * 0.1);
  // rowAcc must end at the last row's bottom, and that bottom must stay above Back.
  EXPECT_DOUBLE_EQ(c->rowAcc, bottom);
  EXPECT_LT(bottom, c->backButton->y);
  EXPECT_NEAR(c->backButton->x + c->backButton->width / 2, 960, 0.5);
  // Back's bottom edge is 32 above 1080, i.e. at 1048.
  EXPECT_NEAR(c->backButton->y + c->backButton->height, 1080 - 32, 1e-9);
}

TEST_F(CreditsTest, OnlyBackClosesThemAndTheSettingsComeBackAsTheyWere) {
  CreditsSubState* c = openCredits();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(title->subState(), settings);
  EXPECT_EQ(settings->menu->focus, 2);
  h.step(30);

  // The menu action closes neither the credits nor the settings frozen below them.
  h.tapKey(ESCAPE);
  h.step();
  EXPECT_EQ(settings->subState(), c);
  EXPECT_EQ(title->subState(), settings);
  // Keys reach only the credits' own cursor, which has Back alone.
  h.tapKey(DOWN);
  EXPECT_EQ(settings->menu->focus, 2);
  EXPECT_EQ(c->menu->focus, 0);

  h.tapKey(SPACE);  // Back
  h.step();
  EXPECT_EQ(settings->subState(), nullptr);
  EXPECT_EQ(title->subState(), settings);
  EXPECT_EQ(settings->menu->focus, 2);
  // The settings are active again.
  h.tapKey(DOWN);
  // DOWN now moves the settings cursor from 2 to 3, and ESCAPE closes the settings themselves.
  EXPECT_EQ(settings->menu->focus, 3);
  h.tapKey(ESCAPE);
  h.step();
  EXPECT_EQ(title->subState(), nullptr);
}

TEST_F(CreditsTest, BackByMouseAndOpeningAgainBuildsTheSamePage) {
  CreditsSubState* first = openCredits();
  ASSERT_NE(first, nullptr);
  std::vector<double> ys;
  for (const engine::Text* r : first->rows) ys.push_back(r->y);
  // The button's centre is truncated to int and used for the move, the press and the release, each
  // on its own step.
  const int mx = static_cast<int>(first->backButton->x + first->backButton->width / 2);
  const int my = static_cast<int>(first->backButton->y + first->backButton->height / 2);
  h.input().mouseMove(mx, my);
  h.step();
  h.input().mouseDown(mx, my);
  h.step();
  h.input().mouseUp(mx, my);
  h.step(2);
  ASSERT_EQ(settings->subState(), nullptr);
  // The pointer is moved off to 0,0 before the cursor route reopens the page.
  h.input().mouseMove(0, 0);
  h.step();

  CreditsSubState* second = openCredits();
  ASSERT_NE(second, nullptr);
  std::vector<double> again;
  for (const engine::Text* r : second->rows) again.push_back(r->y);
  // The reopened page's rows must match the first page's exactly, with no tolerance.
  EXPECT_EQ(again, ys);
}

}  // namespace
