/*
 * Drives a small cutscene overlay, Talker, whose close callback only counts its calls, through a
 * talk fixture that presses, releases, taps and steps. The tests follow nextAction: SKIP while a
 * line types, PROGRESS once it is complete and NONE after the last line. They check that the
 * callback runs one step after the talk ends and that held Control skips lines. They also cover
 * empty talks and empty lines, and check that labels, outline colours and the position of the text
 * box follow each speaker.
 */
#include "chat/abstract_cutscene_sub_state.hpp"

#include <gtest/gtest.h>

#include <string>

#include "chat/talk_test_support.hpp"
#include "engine/text.hpp"
#include "engine/type_text.hpp"

namespace {

using chat::AbstractCutsceneSubState;
using chat::Character;
using chat::NextAction;
using chat::Talk;

class Talker : public AbstractCutsceneSubState {
 public:
  // closed is captured by reference, so it must outlive the talk; the fixture member does.
  Talker(Talk lines, int& closed) : AbstractCutsceneSubState(std::move(lines), [&closed] { ++closed; }) {}
};

// Long enough that a few steps never finish typing it, so the state is still SKIP when a press
// comes.
const std::string LONG_LINE = "A line long enough that it types for well over a second of steps.";

class TalkOverlayTest : public TalkFixture {
 protected:
  Talker* openTalk(Talk lines) { return open(std::make_unique<Talker>(std::move(lines), closed)); }
  int closed = 0;
};

TEST_F(TalkOverlayTest, PressThatOpensTheTalkDoesNotActOnItsFirstLine) {
  // The press is already down before the talk opens. After the release, the first line is still
  // index 0 and still typing, so that press did not skip it.
  pressAction();
  Talker* talk = openTalk({{Character::POBI, LONG_LINE}, {Character::VELKA, "Second."}});
  ASSERT_NE(talk, nullptr);
  releaseAction();
  h.step();
  EXPECT_EQ(talk->currentLineIndex, 0);
  EXPECT_EQ(talk->nextAction, NextAction::SKIP);
  EXPECT_LT(talk->text->shownChars(), talk->text->charCount());
}

TEST_F(TalkOverlayTest, PressCompletesTheTypingLineAndTheNextPressMovesOn) {
  Talker* talk = openTalk({{Character::POBI, LONG_LINE}, {Character::VELKA, "Second."}});
  ASSERT_NE(talk, nullptr);
  h.step(3);
  ASSERT_EQ(talk->nextAction, NextAction::SKIP);

  // A press while the line types completes it but keeps index 0. Only after the release does the
  // state turn to PROGRESS.
  pressAction();
  h.step();
  EXPECT_EQ(talk->currentLineIndex, 0);
  EXPECT_EQ(talk->text->shownChars(), talk->text->charCount());
  releaseAction();
  h.step();
  EXPECT_EQ(talk->nextAction, NextAction::PROGRESS);
  EXPECT_EQ(talk->currentLineIndex, 0);

  // Waiting changes nothing; the next press starts the second line.
  h.step(30);
  EXPECT_EQ(talk->currentLineIndex, 0);
  tapAction();
  EXPECT_EQ(talk->currentLineIndex, 1);
  EXPECT_EQ(talk->text->text(), "Second.");
  EXPECT_EQ(talk->speaker->text(), "- Velka -");
}

TEST_F(TalkOverlayTest, HeldSkipRunsOneLinePerTwoStepsAndCloses) {
  Talker* talk = openTalk({{Character::POBI, LONG_LINE},
                           {Character::VELKA, LONG_LINE},
                           {Character::POBI, LONG_LINE},
                           {Character::VELKA, LONG_LINE}});
  ASSERT_NE(talk, nullptr);
  h.input().keyDown(engine::Key::CONTROL);
  // Odd steps complete a line, even steps start the next; the ninth takes the closed talk off.
  const int lineAfterStep[] = {0, 1, 1, 2, 2, 3, 3, 4};
  for (int i = 0; i < 8; ++i) {
    h.step();
    ASSERT_EQ(talk->currentLineIndex, lineAfterStep[i]) << "after skip step " << i + 1;
  }
  EXPECT_EQ(talk->nextAction, NextAction::NONE);
  EXPECT_EQ(closed, 0);
  // The talk stays on screen during the step in which it ended.
  EXPECT_EQ(screen->subState(), talk);
  h.step();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(screen->subState(), nullptr);
  h.input().keyUp(engine::Key::CONTROL);
}

TEST_F(TalkOverlayTest, AfterTheLastLineOnePressClosesAndTheCallbackRunsOneStepLater) {
  Talker* talk = openTalk({{Character::POBI, "Hi."}});
  ASSERT_NE(talk, nullptr);
  // Ten steps are enough to type "Hi." in full.
  h.step(10);
  ASSERT_EQ(talk->nextAction, NextAction::PROGRESS);
  pressAction();
  h.step();
  // The press ends the talk at once, yet closed stays 0 until the next step.
  EXPECT_EQ(talk->nextAction, NextAction::NONE);
  EXPECT_EQ(closed, 0);
  releaseAction();
  h.step();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(screen->subState(), nullptr);
  // Nothing is run twice.
  tapAction();
  EXPECT_EQ(closed, 1);
}

TEST_F(TalkOverlayTest, EmptyTalkEndsInCreateBeforeAnyInput) {
  // With no lines, the talk ends during create: nextAction is NONE before any step, and the
  // callback runs on the first step.
  Talker* talk = openTalk({});
  ASSERT_NE(talk, nullptr);
  EXPECT_EQ(talk->nextAction, NextAction::NONE);
  EXPECT_EQ(closed, 0);
  h.step();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(screen->subState(), nullptr);
}

TEST_F(TalkOverlayTest, EmptyTextCompletesAtItsFirstUpdateAndWaitsForAPress) {
  Talker* talk = openTalk({{Character::POBI, ""}, {Character::POBI, "Then this."}});
  ASSERT_NE(talk, nullptr);
  // An empty line is complete as soon as the talk opens, so the state is already PROGRESS; twenty
  // idle steps do not move past it.
  EXPECT_EQ(talk->nextAction, NextAction::PROGRESS);
  h.step(20);
  EXPECT_EQ(talk->currentLineIndex, 0);
  tapAction();
  EXPECT_EQ(talk->currentLineIndex, 1);
}

// The step in which "abc" completes by itself is found by watching one talk; a second talk is pressed in
// exactly that step.
TEST_F(TalkOverlayTest, PressInTheStepWhereTypingCompletesStartsTheNextLine) {
  Talker* watched = openTalk({{Character::POBI, "abc"}, {Character::POBI, "next"}});
  ASSERT_NE(watched, nullptr);
  // Counts steps until "abc" stops being SKIP, capped at 60. Opening counts as step 1, so if three
  // steps finish the line, completingStep ends at 4.
  int completingStep = 1;
  while (watched->nextAction == NextAction::SKIP && completingStep < 60) {
    h.step();
    ++completingStep;
  }
  // Typing must take at least two steps, so the second talk can be pressed before it completes.
  ASSERT_GT(completingStep, 2);
  // The first talk is closed and given a step to leave before the second one opens.
  screen->closeSubState();
  h.step();

  Talker* talk = openTalk({{Character::POBI, "abc"}, {Character::POBI, "next"}});
  ASSERT_NE(talk, nullptr);
  h.step(completingStep - 2);
  ASSERT_EQ(talk->nextAction, NextAction::SKIP);
  pressAction();
  h.step();
  EXPECT_EQ(talk->currentLineIndex, 1);
  EXPECT_EQ(talk->nextAction, NextAction::SKIP);
  releaseAction();
}

struct SpeakerCase {
  chat::Speaker who;
  std::string label;
  engine::Color colour;
};

TEST_F(TalkOverlayTest, LabelAndOutlinesFollowTheSpeaker) {
  // A missing speaker gets an empty label and the fallback colour.
  const SpeakerCase cases[] = {
      {Character::POBI, "- Pobi -", 0xFFAA140B},     {Character::SHOON, "- Shoon -", 0xFF6A4C45},
      {Character::LIRREL, "- Lirrel -", 0xFF36624A}, {Character::TAVREN, "- Tavren -", 0xFF101E61},
      {Character::VELKA, "- Velka -", 0xFF6F005D},   {std::nullopt, "", 0xFFFFFFFF},
  };
  Talk lines;
  for (const SpeakerCase& c : cases) lines.push_back({c.who, "words"});
  Talker* talk = openTalk(lines);
  ASSERT_NE(talk, nullptr);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_EQ(talk->currentLineIndex, static_cast<int>(i));
    EXPECT_EQ(talk->speaker->text(), cases[i].label) << i;
    EXPECT_EQ(talk->speaker->borderColor(), cases[i].colour) << i;
    EXPECT_EQ(talk->text->borderColor(), cases[i].colour) << i;
    EXPECT_EQ(talk->text->borderStyle(), engine::TextBorder::OUTLINE);
    // Ten steps finish typing "words", so each tap moves on to the next line.
    h.step(10);
    tapAction();
  }
  EXPECT_EQ(AbstractCutsceneSubState::getCharStr(std::nullopt), "");
  EXPECT_EQ(AbstractCutsceneSubState::getCharColour(std::nullopt), 0xFFFFFFFFu);
}

TEST_F(TalkOverlayTest, TextBoxAndLabelSitAboveTheBottomOfTheScreen) {
  Talker* talk = openTalk({{Character::POBI, "Hi."}});
  ASSERT_NE(talk, nullptr);
  // The box starts 384 in from the left and is 1152 wide, 0.2 and 0.6 of 1920, so it is centred.
  // The label sits 96 above the box.
  EXPECT_DOUBLE_EQ(talk->text->x, 384);
  EXPECT_DOUBLE_EQ(talk->text->y, 856);
  EXPECT_DOUBLE_EQ(talk->text->fieldWidth(), 1152);
  EXPECT_DOUBLE_EQ(talk->speaker->x, 384);
  EXPECT_DOUBLE_EQ(talk->speaker->y, 760);
  EXPECT_DOUBLE_EQ(talk->text->delay, 0.02);
}

}  // namespace
