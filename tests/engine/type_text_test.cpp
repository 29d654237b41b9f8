#include "engine/type_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "text_test_support.hpp"

namespace {

constexpr double STEP = 1.0 / 60.0;

using TypeTextTest = TextFixture;

struct TypingCase {
  double delay;
  int steps;
  int shown;
};

TEST_F(TypeTextTest, ShowsAWholeNumberOfDelaysAndCarriesTheRest) {
  const TypingCase cases[] = {
      {0.02, 1, 0},    // not a whole delay yet
      {0.02, 2, 1},    // 0.033: one, 0.013 carried
      {0.02, 4, 3},    // 0.067: three
      {0.005, 1, 3},   // several per step
      {0.005, 3, 10},  // the remainders add up
      {0.05, 60, 20},  // never past the end
  };
  for (const TypingCase& c : cases) {
    engine::TypeText t(0, 0, 0, "", 32);
    t.resetText("twenty characters!!!");
    ASSERT_EQ(t.charCount(), 20);
    t.start(c.delay);
    for (int i = 0; i < c.steps; ++i) t.update(STEP);
    EXPECT_EQ(t.shownChars(), c.shown) << "delay " << c.delay << ", " << c.steps << " steps";
    EXPECT_EQ(t.visibleChars(), c.shown);
  }
}

TEST_F(TypeTextTest, TypesCharactersNotBytes) {
  engine::TypeText t(0, 0, 0, "", 32);
  int completions = 0;
  t.completeCallback = [&] { ++completions; };
  t.resetText("I Forgor \xF0\x9F\x92\x80");
  // Nine letters and spaces and one skull, whatever its four bytes.
  ASSERT_EQ(t.charCount(), 10);
  t.start(STEP);
  for (int i = 0; i < 9; ++i) t.update(STEP);
  EXPECT_EQ(t.shownChars(), 9);
  EXPECT_EQ(completions, 0);
  const int withoutSkull = shootText(t).litBox().w;
  t.update(STEP);
  EXPECT_EQ(t.shownChars(), 10);
  EXPECT_EQ(completions, 1);
  // The skull is drawn (from the fallback font): the lit area grows to the right.
  EXPECT_GT(shootText(t).litBox().w, withoutSkull + 10);
  t.update(STEP);
  EXPECT_EQ(completions, 1);
}

TEST_F(TypeTextTest, SkipShowsEverythingAndCompletesAtTheNextUpdate) {
  engine::TypeText t(0, 0, 0, "", 32);
  int completions = 0;
  t.completeCallback = [&] { ++completions; };
  t.resetText("a longer line of text");
  t.skip();  // not typing: nothing to skip
  EXPECT_EQ(t.shownChars(), 0);
  t.start(0.5);
  t.update(STEP);
  t.skip();
  EXPECT_EQ(t.shownChars(), t.charCount());
  EXPECT_EQ(completions, 0);
  t.update(STEP);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(t.typing());
}

TEST_F(TypeTextTest, EmptyTextCompletesAtItsFirstUpdate) {
  engine::TypeText t(0, 0, 0, "", 32);
  int completions = 0;
  t.completeCallback = [&] { ++completions; };
  t.resetText("");
  t.update(STEP);
  EXPECT_EQ(completions, 0);  // not started
  t.start(0.02);
  t.update(STEP);
  EXPECT_EQ(completions, 1);
}

TEST_F(TypeTextTest, ResetHidesTheNewTextUntilTyped) {
  engine::TypeText t(0, 0, 0, "", 32);
  t.resetText("first");
  t.start(STEP);
  for (int i = 0; i < 10; ++i) t.update(STEP);
  t.resetText("second");
  EXPECT_EQ(t.shownChars(), 0);
  EXPECT_FALSE(t.typing());
  EXPECT_EQ(shootText(t).litBox().w, 0);
}

// The whole text is broken into lines up front: a half-typed word that will not fit on the first line is
// drawn on the second from its first letter on, even where the letters typed so far would still fit.
TEST_F(TypeTextTest, HalfTypedWordsStayOnTheLineTheyWillEndOn) {
  engine::TypeText measure(0, 0, 0, "", 40);
  measure.resetText("wwwwwwwww ww");
  engine::TypeText t(0, 0, measure.width, "", 40);
  t.resetText("wwwwwwwww wwwwwwwww");
  ASSERT_EQ(t.lineCount(), 2);
  t.start(STEP);
  for (int i = 0; i < 12; ++i) t.update(STEP);  // "wwwwwwwww ww": would fit on the first line alone
  const SDL_Rect lit = shootText(t).litBox();
  EXPECT_GT(lit.h, t.lineHeight());
}

}  // namespace
