// The opening and ending scenes, played as whole screens in the real game.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "chat/ending_cutscene.hpp"
#include "chat/opening_cutscene.hpp"
#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "engine/record.hpp"
#include "engine/save_slot.hpp"
#include "engine/sprite.hpp"
#include "engine/text.hpp"
#include "engine/type_text.hpp"
#include "hub/hub_state.hpp"
#include "play/hub_context.hpp"
#include "shell/game.hpp"
#include "shell/level_transition_state.hpp"
#include "shell/title_state.hpp"
#include "support/harness.hpp"

namespace {

using chat::EndingCutscene;
using chat::OpeningCutscene;

class CutsceneTest : public ::testing::Test {
 protected:
  // Switches the whole game to a new T and steps once so it is current. Tests check the result
  // against null before using it.
  template <class T>
  T* switchTo() {
    h.game().switchState(std::make_unique<T>());
    h.step();
    return h.stateAs<T>();
  }
  void press() {
    // Space is held for one step, then released before the caller's next step.
    h.input().keyDown(engine::Key::SPACE);
    h.step();
    h.input().keyUp(engine::Key::SPACE);
  }
  // Presses until the scene shows that line; false when it never does.
  bool toLine(const chat::AbstractCutsceneSubState& scene, int index) {
    // Each round presses and then steps once more; at most 40 rounds. Reaching past the index also
    // returns false, because of the equality check.
    for (int i = 0; i < 40 && scene.currentLineIndex < index; ++i) {
      press();
      h.step();
    }
    return scene.currentLineIndex == index;
  }
  // Holds skip until the screen changes; the steps it took.
  int skipThrough(const engine::State* scene) {
    // Control is skip. It is held until the state changes or 100 steps pass, then let go.
    h.input().keyDown(engine::Key::CONTROL);
    int steps = 0;
    while (h.state() == scene && steps < 100) {
      h.step();
      ++steps;
    }
    h.input().keyUp(engine::Key::CONTROL);
    return steps;
  }

  Harness h;
};

TEST_F(CutsceneTest, OpeningStartsBehindClosedEyelidsWithLirrelOffScreen) {
  OpeningCutscene* scene = switchTo<OpeningCutscene>();
  ASSERT_NE(scene, nullptr);
  // Eyes closed: the top lid rests at the top, and the flipped bottom lid rests on the bottom
  // edge. Lirrel stands one width off the left edge.
  EXPECT_DOUBLE_EQ(scene->eyeTop->y, 0);
  EXPECT_TRUE(scene->eyeBottom->flipY);
  EXPECT_DOUBLE_EQ(scene->eyeBottom->y, 1080 - scene->eyeBottom->height);
  EXPECT_DOUBLE_EQ(scene->lirrel->x, -scene->lirrel->width);
  EXPECT_DOUBLE_EQ(scene->lirrel->y, 1080 - scene->lirrel->height);
  EXPECT_EQ(scene->speaker->text(), "- Pobi -");
  EXPECT_EQ(scene->text->text(), "...");
}

TEST_F(CutsceneTest, SkyOpensTheEyesAndAPressCompletesThemWithTheLine) {
  OpeningCutscene* scene = switchTo<OpeningCutscene>();
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(toLine(*scene, 1));
  h.step();
  ASSERT_LT(scene->text->shownChars(), scene->text->charCount());
  EXPECT_GT(scene->eyeTop->y, -scene->eyeTop->height);
  press();
  EXPECT_DOUBLE_EQ(scene->eyeTop->y, -scene->eyeTop->height);
  EXPECT_DOUBLE_EQ(scene->eyeBottom->y, 1080);
  EXPECT_EQ(scene->currentLineIndex, 1);
  EXPECT_EQ(scene->text->shownChars(), scene->text->charCount());
  h.step();
  press();
  EXPECT_EQ(scene->currentLineIndex, 2);
}

TEST_F(CutsceneTest, LirrelSlidesInOnHerCue) {
  OpeningCutscene* scene = switchTo<OpeningCutscene>();
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(toLine(*scene, 3));
  EXPECT_LT(scene->lirrel->x, 0);
  h.step(19);
  EXPECT_DOUBLE_EQ(scene->lirrel->x, 0);
}

TEST_F(CutsceneTest, HeldSkipRunsTheOpeningThroughWithPicturesWhereTheTweensEndThenLeaves) {
  OpeningCutscene* scene = switchTo<OpeningCutscene>();
  ASSERT_NE(scene, nullptr);
  h.input().keyDown(engine::Key::CONTROL);
  int steps = 0;
  // With skip held, the scene reaches its last line (nextAction NONE) within 12 steps, its
  // pictures set where their tweens end.
  while (scene->nextAction != chat::NextAction::NONE && steps < 100) {
    h.step();
    ++steps;
  }
  EXPECT_LE(steps, 12);
  EXPECT_DOUBLE_EQ(scene->eyeTop->y, -scene->eyeTop->height);
  EXPECT_DOUBLE_EQ(scene->eyeBottom->y, 1080);
  EXPECT_DOUBLE_EQ(scene->lirrel->x, 0);
  // One more step, and a new game takes over in the hub.
  h.step();
  h.input().keyUp(engine::Key::CONTROL);
  // A new game goes on in the hub.
  auto* next = h.stateAs<hub::HubState>();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->context, play::HubContext::NEW_GAME);
}

TEST_F(CutsceneTest, EndingTypesTheEndWithoutASpeaker) {
  EndingCutscene* scene = switchTo<EndingCutscene>();
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(toLine(*scene, 1));
  EXPECT_EQ(scene->speaker->text(), "- Velka -");
  ASSERT_TRUE(toLine(*scene, 2));
  EXPECT_EQ(scene->text->text(), "The End");
  EXPECT_EQ(scene->speaker->text(), "");
  EXPECT_EQ(scene->text->borderColor(), engine::colors::WHITE);
  EXPECT_EQ(scene->speaker->borderColor(), engine::colors::WHITE);

  // Thirty steps let the line finish, so the press ends the scene; it stays current for that step
  // and the title follows on the next.
  h.step(30);
  ASSERT_EQ(scene->nextAction, chat::NextAction::PROGRESS);
  press();
  EXPECT_EQ(h.state(), scene);
  h.step();
  EXPECT_NE(h.stateAs<TitleState>(), nullptr);
}

TEST_F(CutsceneTest, HeldSkipGetsFromTheEndingToTheTitleInAboutSixSteps) {
  EndingCutscene* scene = switchTo<EndingCutscene>();
  ASSERT_NE(scene, nullptr);
  // Six to eight steps under held skip.
  const int steps = skipThrough(scene);
  EXPECT_GE(steps, 6);
  EXPECT_LE(steps, 8);
  EXPECT_NE(h.stateAs<TitleState>(), nullptr);
}

struct PlayCase {
  const char* name;
  // Empty means the record has no attempts key at all.
  std::optional<engine::Value> attempts;
  bool opening;
};

// Play on the title screen: the opening scene for a player without attempts, never for one with some.
TEST(TitlePlayOpeningTest, OnlyAPlayerWithoutAttemptsGetsTheOpeningScene) {
  // Zero in either form, or a negative count, gets the opening; 0.5 and 3 do not.
  const PlayCase cases[] = {
      {"no attempts key", std::nullopt, true},   {"whole 0", engine::Value(0), true},
      {"floating 0", engine::Value(0.0), true},  {"below 0", engine::Value(-1), true},
      {"a fraction", engine::Value(0.5), false}, {"three", engine::Value(3.0), false},
  };
  for (const PlayCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new harness per case, with the record written into the game slot under Game::SLOT_KEY
    // before onPlay is called.
    Harness h;
    auto saved = Game::newRecord();
    // Removed first, so the no-key case truly lacks the key whatever newRecord puts there.
    saved->remove("attempts");
    if (c.attempts) saved->set("attempts", *c.attempts);
    engine::SaveSlot::game().data()->set(Game::SLOT_KEY, saved);
    auto* title = h.stateAs<TitleState>();
    ASSERT_NE(title, nullptr);
    title->onPlay();
    h.step();
    EXPECT_EQ(h.stateAs<OpeningCutscene>() != nullptr, c.opening);
    // In every case Play leaves the title screen.
    EXPECT_NE(h.stateAs<TitleState>(), title);
  }
}

}  // namespace
